// Times a window's first whole frame at a new size. Runs a command that resizes the window
// (a key for full screen, a window manager's maximise), and prints the milliseconds from
// just before it to the X server giving the window its new size, and to the moment the
// drawings in the window since then have covered all of it (its first frame at that size,
// as the DAMAGE extension reports it), and to the last drawing that follows that frame
// within a quarter of a second of the one before (a window may show a quick frame first and
// finish its pictures after it):
//   resized <ms> <width>x<height>
//   frame <ms>
//   settled <ms>
// Gives up after five seconds (status 1).
//   resize_watch <window id> <command> [arguments...]

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: resize_watch <window id> <command> [arguments...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "resize_watch: no display with the DAMAGE extension\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "resize_watch: no window %s\n", argv[1]);
        return 2;
    }
    XSelectInput(display, window, StructureNotifyMask);
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);

    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int width = attributes.width, height = attributes.height;
    bool resized = false;
    long long covered = 0;
    double framed = 0, drawnLast = 0;
    while (Now() - start < 5) {
        if (framed > 0 && Now() - drawnLast > 0.25) {
            std::printf("settled %.1f\n", (drawnLast - start) * 1000);
            waitpid(child, nullptr, 0);
            return 0;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureNotify && event.xconfigure.window == window &&
                (event.xconfigure.width != width || event.xconfigure.height != height)) {
                width = event.xconfigure.width;
                height = event.xconfigure.height;
                resized = true;
                covered = 0;
                std::printf("resized %.1f %dx%d\n", (Now() - start) * 1000, width, height);
            } else if (resized && event.type == damageEvent + XDamageNotify) {
                const auto& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
                covered += (long long)drawn.area.width * drawn.area.height;
                drawnLast = Now();
                if (framed == 0 && covered >= (long long)width * height) {
                    framed = drawnLast;
                    std::printf("frame %.1f\n", (framed - start) * 1000);
                }
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        timeval wait{0, 10000};
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
    }
    std::fprintf(stderr, "resize_watch: no whole frame at a new size within 5 s\n");
    waitpid(child, nullptr, 0);
    return 1;
}
