#include "FitScales.h"

#include <QByteArray>
#include <QByteArrayList>

#include <algorithm>
#include <cmath>

namespace {

// Room for a window manager's title bar and borders, in the screen's pixels.
constexpr QSize FrameAllowance(16, 40);

// On a screen too small for the game even at one screen pixel to a pixel of Qt's, which is
// as small as Qt draws, the screens draw their layout smaller themselves: in twentieths,
// down to half its size, below which its words could not be read; a still smaller screen
// shows the game from its corner.
qreal LayoutScaleToFit(qreal fittingScale)
{
    constexpr qreal steps = 20;
    constexpr qreal smallest = 0.5;
    if (fittingScale >= 1)
        return 1;
    return std::max(smallest, std::floor(fittingScale * steps + 1e-9) / steps);
}

} // namespace

QSize AvailableArea(QSize screen, std::optional<QSize> workArea)
{
    return workArea ? *workArea - FrameAllowance : screen;
}

std::optional<qreal> ResourceDpi(QByteArrayView resources)
{
    for (const QByteArray& line : resources.toByteArray().split('\n')) {
        if (!line.startsWith("Xft.dpi:"))
            continue;
        bool number = false;
        const qreal dpi = line.mid(sizeof "Xft.dpi:" - 1).trimmed().toDouble(&number);
        if (number && dpi > 0)
            return dpi;
    }
    return std::nullopt;
}

FitScales FitScalesFor(QSize area, qreal desktopScale, qreal askedFactor, QSize largestWindow)
{
    const qreal fittingScale = std::min(qreal(area.width()) / largestWindow.width(),
                                        qreal(area.height()) / largestWindow.height());
    // Qt paints nothing at less than a screen pixel to a device-independent pixel, and the
    // pictures are made for whole quarter steps, as desktops scale: on a screen too small
    // for the game at one pixel, Qt's scale goes no lower.
    const qreal scale = std::max(qreal(1), std::floor(fittingScale * 4) / 4);
    const qreal askedScale = askedFactor * desktopScale;
    if (scale >= askedScale)
        return {std::nullopt, LayoutScaleToFit(fittingScale / askedScale)};
    return {scale / desktopScale, LayoutScaleToFit(fittingScale / scale)};
}
