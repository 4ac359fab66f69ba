// Sweeps the pointer over a rectangle of the screen without stop, as a hand that never
// rests would, for a number of seconds: back and forth along its width while it crosses
// its height more slowly, one XTEST move every 8 ms (a mouse's 125 reports a second).
//   pointer_sweep <seconds> <x> <y> <width> <height>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: pointer_sweep <seconds> <x> <y> <width> <height>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int xtest = 0;
    if (!display || !XTestQueryExtension(display, &xtest, &xtest, &xtest, &xtest)) {
        std::fprintf(stderr, "pointer_sweep: no display with the XTEST extension\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    constexpr int StepMs = 8;
    const long steps = std::lround(seconds * 1000 / StepMs);
    for (long step = 0; step < steps; ++step) {
        // A triangle wave each way: across in 1 s, down and up in 3.7 s.
        const double t = double(step) * StepMs / 1000;
        const double across = std::abs(std::fmod(t, 2.0) - 1.0);
        const double down = std::abs(std::fmod(t / 3.7, 2.0) - 1.0);
        XTestFakeMotionEvent(display, -1, x + int(across * (width - 1)), y + int(down * (height - 1)), CurrentTime);
        XFlush(display);
        usleep(StepMs * 1000);
    }
    XCloseDisplay(display);
    return 0;
}
