#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <vector>

// The scales that show the game's largest window whole on an X11 screen, worked out from
// what the screen says of itself; ScreenFit.h reads those facts from the display.
struct FitScales {
    // For QT_SCALE_FACTOR, where the scale the user asked for would not show the game whole,
    // or is one Qt cannot draw at.
    std::optional<qreal> qtFactor;
    // The most the layout is ever drawn at: below 1 where the user asked for less than one
    // screen pixel to a pixel, which the layout draws in Qt's place. The scale the screens
    // draw their layout at is worked out once Qt has made the screens (LayoutScaleFor).
    qreal largestLayoutScale = 1;
};

// The part of a screen of size `screen` windows may take: the window manager's work area
// when it names one, less room for its frames; the whole screen without a window manager.
QSize AvailableArea(QSize screen, std::optional<QSize> workArea);

// Xft.dpi from the text of the root window's resources: the desktop's scale, as Qt reads it
// on X11.
std::optional<qreal> ResourceDpi(QByteArrayView resources);

// The scales for the largest window on an area of size `area`, where the desktop scales
// every program by `desktopScale` and the user asked for `askedFactor` (QT_SCALE_FACTOR)
// on top of it. Qt's scale is the largest quarter step up to the one asked that shows the
// window whole, but never below 1.
FitScales FitScalesFor(QSize area, qreal desktopScale, qreal askedFactor, QSize largestWindow);

// The scale the screens draw their layout at on an area of `area` screen pixels where Qt
// draws `pixelRatio` of them to a pixel: 1 where the largest window shows whole, otherwise
// smaller, in twentieths, down to half; and never above `largest`. The same rule at start-up
// and whenever the screen changes under the game.
qreal LayoutScaleFor(QSize area, qreal pixelRatio, QSize largestWindow, qreal largest = 1);

// A factor the user asked for one screen in QT_SCREEN_SCALE_FACTORS: for the screen of that
// name, or where the name is empty, for the screen at that place in Qt's list of screens.
struct ScreenFactor {
    QString name;
    int place = 0;
    qreal factor = 1;
};

// QT_SCREEN_SCALE_FACTORS split as Qt reads it: entries between ";", each a factor for the
// screen at its place among the entries that are factors, or "name=factor".
struct ScreenFactors {
    // The same entries with every factor below 1 made 1: Qt draws nothing smaller.
    QString forQt;
    // Every entry that is a factor, in order.
    std::vector<ScreenFactor> asked;
};
ScreenFactors SplitScreenFactors(QStringView setting);

// What was asked for the screen of that name and place in Qt's list below 1, which the
// layout draws in Qt's place; 1 where nothing below 1 was asked. As in Qt, the last entry
// for a screen holds.
qreal FactorBelowOne(const std::vector<ScreenFactor>& asked, QStringView name, int place);
