#pragma once

#include "FitScales.h"

#include <QSize>
#include <QtGlobal>

#include <vector>

class QScreen;

// The game's fit to the screen, at its start and whenever the screen changes under it.
//
// Made before QApplication, it scales the whole game down, the way a desktop's scaling
// would, where its largest window would not show whole on an X11 screen at the scale the
// user chose (a small screen at 150 %, or one with a panel): Qt reads its scale only then.
// A scale asked below one screen pixel to a pixel (QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS
// below 1), which Qt cannot draw, is never handed to Qt: the layout is drawn smaller in its
// place. Scales set per screen are otherwise the user's exact wish, which Qt keeps.
//
// Once the application is made, LayoutScaleOn says what the screens are to draw their
// layout at on a screen, by the rule the start-up uses: 1, or smaller where the largest
// window would not show whole at the scale Qt draws that screen at. On Wayland, where the
// compositor places and scales windows, only a scale asked below 1 makes it smaller.
class ScreenFit {
public:
    explicit ScreenFit(QSize largestWindow);

    qreal LayoutScaleOn(const QScreen& screen) const;

private:
    QSize largestWindow_;
    qreal largestLayoutScale_ = 1;
    std::vector<ScreenFactor> screenFactors_;
};
