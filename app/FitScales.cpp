#include "FitScales.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>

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

// How many times the largest window fits on the area, at one screen pixel to a pixel.
qreal FittingScale(QSize area, QSize largestWindow)
{
    return std::min(qreal(area.width()) / largestWindow.width(), qreal(area.height()) / largestWindow.height());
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

qreal LayoutScaleFor(QSize area, qreal pixelRatio, QSize largestWindow, qreal largest)
{
    return LayoutScaleToFit(std::min(FittingScale(area, largestWindow) / pixelRatio, largest));
}

FitScales FitScalesFor(QSize area, qreal desktopScale, qreal askedFactor, QSize largestWindow)
{
    // Qt paints nothing at less than a screen pixel to a device-independent pixel, and the
    // pictures are made for whole quarter steps, as desktops scale: on a screen too small
    // for the game at one pixel, Qt's scale goes no lower. A scale asked below one pixel
    // to a pixel is drawn by the layout instead, as on a small screen.
    const qreal fitting = std::max(qreal(1), std::floor(FittingScale(area, largestWindow) * 4) / 4);
    const qreal askedScale = askedFactor * desktopScale;
    const qreal qtScale = std::max(qreal(1), std::min(askedScale, fitting));
    FitScales fit;
    if (qtScale != askedScale)
        fit.qtFactor = qtScale / desktopScale;
    fit.largestLayoutScale = std::min(qreal(1), askedScale);
    return fit;
}

ScreenFactors SplitScreenFactors(QStringView setting)
{
    ScreenFactors factors;
    QStringList forQt;
    for (const QStringView entry : setting.split(u';')) {
        const qsizetype equals = entry.lastIndexOf(u'=');
        const QStringView name = equals < 0 ? QStringView() : entry.left(equals);
        bool number = false;
        const qreal factor = entry.mid(equals + 1).toDouble(&number);
        if (!number || factor <= 0) {
            forQt.append(entry.toString());
            continue;
        }
        factors.asked.push_back({name.toString(), int(factors.asked.size()), factor});
        if (factor >= 1)
            forQt.append(entry.toString());
        else
            forQt.append(equals < 0 ? QStringLiteral("1") : name.toString() + QStringLiteral("=1"));
    }
    factors.forQt = forQt.join(u';');
    return factors;
}

qreal FactorBelowOne(const std::vector<ScreenFactor>& asked, QStringView name, int place)
{
    qreal factor = 1;
    for (const ScreenFactor& entry : asked)
        if (entry.name.isEmpty() ? entry.place == place : entry.name == name)
            factor = entry.factor;
    return std::min(qreal(1), factor);
}
