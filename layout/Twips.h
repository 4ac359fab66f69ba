#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Layouts are measured in twips: 15 to a device-independent pixel at the layout's own size.
constexpr int TwipsPerPixel = 15;

// A piece of the layout at its own size, as the game draws it on a screen that holds it.
constexpr QRect FullSizeTwipRect(int left, int top, int width, int height)
{
    return {left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel};
}

// How much smaller than its own size the game draws its layout: 1, but on a screen too
// small for the game at one screen pixel to a layout pixel. Set once, before the first
// window; everything below reads it unless given a scale of its own (a window that the
// player makes larger draws its layout larger).
void SetLayoutScale(qreal scale);
qreal LayoutScale();

// A piece of the layout at a scale, by default the game's. Its edges are scaled, not its
// size, so that pieces that meet at their own size still meet.
QRect Scaled(const QRect& fullSize, qreal scale);
inline QRect Scaled(const QRect& fullSize) { return Scaled(fullSize, LayoutScale()); }
inline QRect TwipRect(int left, int top, int width, int height)
{
    return Scaled(FullSizeTwipRect(left, top, width, height));
}

// A length the screens draw by the pixel (a button's edge, an inset) at a scale, by default
// the game's, never thinner than a pixel.
int ScaledPixels(int pixels, qreal scale);
inline int ScaledPixels(int pixels) { return ScaledPixels(pixels, LayoutScale()); }
