// Times presses to the picture they change on the screen, as the X server has it: an XTEST
// key press and an XTEST press of the mouse's first button, taken in turn, each from just
// after it is sent to the moment the DAMAGE extension reports a drawing over the hole's
// picture. On the play screen it presses only on a mole that is up (its face seen in the
// window's picture, tests/support/MoleFace.h), a hole's key or a click in the middle of its picture, after a moment
// of its own (5 to 25 ms); the pointer is brought over the hole first for a click, and the
// key and the button are let go after. With --always (the one-picture floor, which changes
// its picture at every press) it presses on the first hole at once. Prints a line a press:
//   key <ms>      button <ms>      key lost      button lost   (no drawing within 300 ms)
// Ends after PRESSES presses, or after 10 s with no mole up (a round over).
//   press_watch [--always] <window id> <presses> <hole>...
// A hole is x,y,size,key: its picture's square in the window, and the name of its key
// (an X keysym name such as Left).

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include "MoleFace.h"

#include <sys/select.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Hole {
    int x, y, size;
    KeyCode key;
};

struct Watch {
    Display* display;
    Window window;
    int damageEvent;
};

// Waits up to `seconds` for a drawing in the window that meets the hole's picture; other
// events are dropped. True once one comes.
bool DrawnOver(const Watch& watch, const Hole& hole, double seconds)
{
    const double until = Now() + seconds;
    for (;;) {
        while (XPending(watch.display)) {
            XEvent event;
            XNextEvent(watch.display, &event);
            if (event.type != watch.damageEvent + XDamageNotify)
                continue;
            const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
            if (area.x < hole.x + hole.size && area.x + area.width > hole.x && area.y < hole.y + hole.size &&
                area.y + area.height > hole.y)
                return true;
        }
        const double left = until - Now();
        if (left <= 0)
            return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(watch.display), &readable);
        timeval wait{0, long(left * 1e6)};
        select(ConnectionNumber(watch.display) + 1, &readable, nullptr, nullptr, &wait);
    }
}

// Drops what came in while the watcher waited for a time of its own.
void WaitAndDrop(const Watch& watch, int ms)
{
    usleep(useconds_t(ms) * 1000);
    while (XPending(watch.display)) {
        XEvent event;
        XNextEvent(watch.display, &event);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool always = argc > 1 && std::strcmp(argv[1], "--always") == 0;
    first += always;
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: press_watch [--always] <window id> <presses> <x,y,size,key>...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0, xtest = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &xtest, &xtest, &xtest, &xtest)) {
        std::fprintf(stderr, "press_watch: no display with the DAMAGE and XTEST extensions\n");
        return 2;
    }
    const Watch watch{display, Window(std::strtoul(argv[first], nullptr, 0)), damageEvent};
    const int presses = std::atoi(argv[first + 1]);
    std::vector<Hole> holes;
    for (int i = first + 2; i < argc; ++i) {
        Hole hole{};
        char key[64] = {};
        if (std::sscanf(argv[i], "%d,%d,%d,%63s", &hole.x, &hole.y, &hole.size, key) != 4 ||
            !(hole.key = XKeysymToKeycode(display, XStringToKeysym(key)))) {
            std::fprintf(stderr, "press_watch: bad hole %s\n", argv[i]);
            return 2;
        }
        holes.push_back(hole);
    }
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, watch.window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
    XDamageCreate(display, watch.window, XDamageReportRawRectangles);
    XSync(display, False);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(5, 25);

    double lastMole = Now();
    for (int press = 0; press < presses;) {
        const Hole* target = always ? &holes.front() : nullptr;
        for (const Hole& hole : holes)
            if (!target && moleface::MoleUp(watch.display, watch.window, hole.x, hole.y, hole.size))
                target = &hole;
        if (!target) {
            if (Now() - lastMole > 10)
                break;
            DrawnOver(watch, {0, 0, 100000, 0}, 0.05);
            continue;
        }
        lastMole = Now();
        const bool button = press % 2 == 1;
        if (button)
            XTestFakeMotionEvent(display, -1, rootX + target->x + target->size / 2, rootY + target->y + target->size / 2,
                                 CurrentTime);
        XFlush(display);
        WaitAndDrop(watch, moment(random));
        if (!always && !moleface::MoleUp(watch.display, watch.window, target->x, target->y, target->size))
            continue; // gone while the moment passed
        const double sent = Now();
        if (button)
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
        else
            XTestFakeKeyEvent(display, target->key, True, CurrentTime);
        XFlush(display);
        if (DrawnOver(watch, *target, 0.3))
            std::printf("%s %.3f\n", button ? "button" : "key", (Now() - sent) * 1000);
        else
            std::printf("%s lost\n", button ? "button" : "key");
        std::fflush(stdout);
        if (button)
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
        else
            XTestFakeKeyEvent(display, target->key, False, CurrentTime);
        XFlush(display);
        WaitAndDrop(watch, 30);
        ++press;
    }
    XCloseDisplay(display);
    return 0;
}
