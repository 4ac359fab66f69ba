// Prints, on one line, the holes of the game's play screen whose picture shows a mole fully
// up, by their number in the order given (tests/support/MoleFace.h); an empty line if none.
// A look takes a millisecond or two, where a picture of the whole window takes a tenth of
// a second or more: moles of たいへん stay up for half a second.
//   pechi_mole_look <window id> <x,y,size>...

#include "MoleFace.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display || argc < 3) {
        std::fprintf(stderr, "usage: pechi_mole_look <window id> <x,y,size>...  (with DISPLAY)\n");
        return 2;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }); // the window may go meanwhile
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const char* gap = "";
    for (int hole = 0; hole + 2 < argc; ++hole) {
        int x = 0, y = 0, size = 0;
        if (std::sscanf(argv[hole + 2], "%d,%d,%d", &x, &y, &size) == 3 && moleface::MoleUp(display, window, x, y, size)) {
            std::printf("%s%d", gap, hole);
            gap = " ";
        }
    }
    std::printf("\n");
    XCloseDisplay(display);
    return 0;
}
