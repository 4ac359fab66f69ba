#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>

#include <optional>

// The scales that show the game's largest window whole on an X11 screen, worked out from
// what the screen says of itself; ScreenFit.h reads those facts from the display.
struct FitScales {
    // For QT_SCALE_FACTOR, where the scale the user asked for would not show the game whole.
    std::optional<qreal> qtFactor;
    // The scale the screens are to draw their layout at.
    qreal layoutScale = 1;
};

// The part of a screen of size `screen` windows may take: the window manager's work area
// when it names one, less room for its frames; the whole screen without a window manager.
QSize AvailableArea(QSize screen, std::optional<QSize> workArea);

// Xft.dpi from the text of the root window's resources: the desktop's scale, as Qt reads it
// on X11.
std::optional<qreal> ResourceDpi(QByteArrayView resources);

// The scales for the largest window on an area of size `area`, where the desktop scales
// every program by `desktopScale` and the user asked for `askedFactor` (QT_SCALE_FACTOR)
// on top of it.
FitScales FitScalesFor(QSize area, qreal desktopScale, qreal askedFactor, QSize largestWindow);
