#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Layouts are measured in twips: 15 to a device-independent pixel.
constexpr int Px(int twips) { return twips / 15; }

constexpr QRect TwipRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top), Px(width), Px(height)};
}
