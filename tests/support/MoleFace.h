#pragma once

// Whether a hole's picture, as the X server has it, shows a mole fully up: its brown face
// between white eyes, where no other picture of a hole (empty, peeking, hit) has them
// (pictures/drawings/HoleUpPicture.svg): at 70,40 and beside the left pupil at 43,48 of its
// 140 pixels. For the programs that look at the real game under Xvfb.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace moleface {

struct Rgb {
    int r, g, b;
};

inline Rgb PixelAt(Display* display, Window window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {0, 0, 0};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

// The hole's picture is the square of `size` pixels at x, y of the window.
inline bool MoleUp(Display* display, Window window, int x, int y, int size)
{
    const Rgb face = PixelAt(display, window, x + size * 70 / 140, y + size * 40 / 140);
    const Rgb eye = PixelAt(display, window, x + size * 43 / 140, y + size * 48 / 140);
    return face.r > face.b + 40 && face.r < 200 && eye.r > 200 && eye.g > 200 && eye.b > 200;
}

} // namespace moleface
