// Starts a program and prints, as they happen, when it was started and when each of its
// top-level windows was mapped, first drawn in once mapped (its first frame on the screen),
// wholly drawn once mapped (the drawings since its map have covered all of it: its first
// whole frame) or unmapped, with the window's kind and title (as they were when mapped):
//   exec <seconds>
//   pid <process id>
//   map <seconds> <kind> <title>
//   frame <seconds> <kind> <title>
//   whole <seconds> <kind> <title>
//   unmap <seconds> <kind> <title>
// The kind is how the window asks a window manager to show it (its _NET_WM_WINDOW_TYPE): as
// a splash screen, the game's title; as a dialog, a message box; or as a window. The game
// names its title, its menu and its play screen alike.
// Seconds are wall-clock (as `date +%s.%N`), so a script can set its own moments beside
// them. Ends when the program ends. Needs DISPLAY; no window manager is expected.
//   map_watch <program> [arguments...]

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string Title(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success && data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// "splash", "dialog" or "window".
std::string Kind(Display* display, Window window)
{
    const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string kind = "window";
    if (XGetWindowProperty(display, window, windowType, 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success && data) {
        const auto* types = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && kind == "window"; ++i) {
            if (types[i] == splash)
                kind = "splash";
            else if (types[i] == dialog)
                kind = "dialog";
        }
        XFree(data);
    }
    return kind;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_watch <program> [arguments...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "map_watch: no display\n");
        return 2;
    }
    // A window may be gone by the time the watcher asks about it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int damageEvent = 0, damageError = 0;
    const bool damage = XDamageQueryExtension(display, &damageEvent, &damageError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    std::printf("exec %.6f\n", Now());
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    std::printf("pid %d\n", child);
    std::fflush(stdout);

    // "<kind> <title>" of each window mapped.
    std::map<Window, std::string> labels;
    // Of each window mapped, the area it has yet to be drawn in for its first whole frame,
    // and whether its first drawing has been seen; a window is counted anew at each map.
    struct Drawing {
        long long undrawn = 0;
        bool framed = false;
    };
    std::map<Window, Drawing> drawings;
    std::map<Window, bool> mapped;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                // Watched from its creation, before anything can be drawn in it; each drawing
                // is reported with the rectangle it covered. Under a window manager, which
                // puts it into a frame of its own, its maps are told to it alone.
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask);
                if (damage)
                    XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
            } else if (damage && event.type == damageEvent + XDamageNotify) {
                const auto& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
                const auto found = drawings.find(drawn.drawable);
                if (found == drawings.end() || !labels.contains(drawn.drawable))
                    continue;
                Drawing& drawing = found->second;
                const double at = Now();
                if (!drawing.framed) {
                    drawing.framed = true;
                    std::printf("frame %.6f %s\n", at, labels[drawn.drawable].c_str());
                }
                if (drawing.undrawn > 0) {
                    drawing.undrawn -= static_cast<long long>(drawn.area.width) * drawn.area.height;
                    if (drawing.undrawn <= 0)
                        std::printf("whole %.6f %s\n", at, labels[drawn.drawable].c_str());
                }
                std::fflush(stdout);
            } else if (event.type == MapNotify && !mapped[event.xmap.window]) {
                // Told both to the root and to the window itself when no window manager runs.
                mapped[event.xmap.window] = true;
                const double at = Now();
                const std::string& label = labels[event.xmap.window] =
                    Kind(display, event.xmap.window) + ' ' + Title(display, event.xmap.window);
                XWindowAttributes attributes{};
                XGetWindowAttributes(display, event.xmap.window, &attributes);
                drawings[event.xmap.window] = {static_cast<long long>(attributes.width) * attributes.height, false};
                std::printf("map %.6f %s\n", at, label.c_str());
                std::fflush(stdout);
            } else if (event.type == UnmapNotify && mapped[event.xunmap.window]) {
                mapped[event.xunmap.window] = false;
                std::printf("unmap %.6f %s\n", Now(), labels[event.xunmap.window].c_str());
                std::fflush(stdout);
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        timeval wait{0, 100000};
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
    }
    XCloseDisplay(display);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
