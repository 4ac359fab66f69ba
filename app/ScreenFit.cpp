#include "ScreenFit.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QSize>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Room for a window manager's title bar and borders, in the screen's pixels.
constexpr QSize FrameAllowance(16, 40);
// Qt's logical dots per inch for a scale of 1 on X11.
constexpr qreal BaseDpi = 96;

// On Wayland the compositor places and scales windows; only X11 leaves it to the game.
bool WillUseX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "xcb")
        return qEnvironmentVariableIsSet("DISPLAY");
    return platform.isEmpty() && qEnvironmentVariableIsSet("DISPLAY")
           && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland";
}

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> Take(Reply* reply)
{
    return {reply, &std::free};
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t name, xcb_atom_t type)
{
    return xcb_get_property(connection, 0, root, name, type, 0, 1 << 16);
}

// Xft.dpi from the root window's resources: the desktop's scale, as Qt reads it on X11.
std::optional<qreal> ResourceDpi(xcb_get_property_reply_t* resources)
{
    if (!resources || resources->format != 8)
        return std::nullopt;
    const QByteArray text(static_cast<const char*>(xcb_get_property_value(resources)),
                          xcb_get_property_value_length(resources));
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith("Xft.dpi:"))
            continue;
        bool number = false;
        const qreal dpi = line.mid(sizeof "Xft.dpi:" - 1).trimmed().toDouble(&number);
        if (number && dpi > 0)
            return dpi;
    }
    return std::nullopt;
}

// A desktop's scale as Qt rounds it, by the policy the user may have chosen.
qreal RoundedAsQtDoes(qreal scale)
{
    const QByteArray policy = qgetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    qreal rounded = scale;
    if (policy == "Round")
        rounded = std::round(scale);
    else if (policy == "Ceil")
        rounded = std::ceil(scale);
    else if (policy == "Floor")
        rounded = std::floor(scale);
    else if (policy == "RoundPreferFloor")
        rounded = scale - std::floor(scale) < 0.75 ? std::floor(scale) : std::ceil(scale);
    else
        return scale;
    return std::max(rounded, qreal(1));
}

// The scale the desktop asks of every program, as Qt takes it on X11: its own on top of
// the one given by QT_SCALE_FACTOR.
qreal DesktopScale(xcb_get_property_reply_t* resources)
{
    if (qgetenv("QT_ENABLE_HIGHDPI_SCALING") == "0")
        return 1;
    bool given = false;
    const int fontDpi = qEnvironmentVariableIntValue("QT_FONT_DPI", &given);
    return RoundedAsQtDoes((given && fontDpi > 0 ? fontDpi : ResourceDpi(resources).value_or(BaseDpi)) / BaseDpi);
}

// The part of the screen windows may take: the window manager's work area when it names
// one, less room for its frames; the whole screen without a window manager.
QSize AvailableArea(const xcb_screen_t* screen, xcb_get_property_reply_t* workArea)
{
    if (workArea && workArea->format == 32 && xcb_get_property_value_length(workArea) >= 4 * 4) {
        const auto* area = static_cast<const std::uint32_t*>(xcb_get_property_value(workArea));
        return QSize(int(area[2]), int(area[3])) - FrameAllowance;
    }
    return {screen->width_in_pixels, screen->height_in_pixels};
}

xcb_atom_t WorkAreaAtom(xcb_connection_t* connection)
{
    constexpr char name[] = "_NET_WORKAREA";
    const auto reply = Take(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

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

struct Fit {
    // For QT_SCALE_FACTOR, where the scale the user asked for would not show the game whole.
    std::optional<qreal> qtFactor;
    qreal layoutScale = 1;
};

// The scales that show the largest window whole on the root window's screen.
Fit FitOnScreen(xcb_connection_t* connection, const xcb_screen_t* screen, qreal globalFactor, QSize largestWindow)
{
    const auto resourcesAsked = AskProperty(connection, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
    const xcb_atom_t workAreaAtom = WorkAreaAtom(connection);
    const auto workArea = Take(workAreaAtom == XCB_ATOM_NONE
                                   ? nullptr
                                   : xcb_get_property_reply(
                                         connection, AskProperty(connection, screen->root, workAreaAtom, XCB_ATOM_CARDINAL),
                                         nullptr));
    const auto resources = Take(xcb_get_property_reply(connection, resourcesAsked, nullptr));

    const qreal desktopScale = DesktopScale(resources.get());
    const QSize area = AvailableArea(screen, workArea.get());
    const qreal fittingScale = std::min(qreal(area.width()) / largestWindow.width(),
                                        qreal(area.height()) / largestWindow.height());
    // Qt paints nothing at less than a screen pixel to a device-independent pixel, and the
    // pictures are made for whole quarter steps, as desktops scale: on a screen too small
    // for the game at one pixel, Qt's scale goes no lower.
    const qreal scale = std::max(qreal(1), std::floor(fittingScale * 4) / 4);
    const qreal askedScale = globalFactor * desktopScale;
    if (scale >= askedScale)
        return {std::nullopt, LayoutScaleToFit(fittingScale / askedScale)};
    return {scale / desktopScale, LayoutScaleToFit(fittingScale / scale)};
}

} // namespace

qreal FitGameToScreen(QSize largestWindow)
{
    // Scales set per screen are the user's exact wish, which the game leaves alone.
    if (!WillUseX11() || qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return 1;
    bool given = false;
    qreal globalFactor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    if (!given)
        globalFactor = 1;
    else if (globalFactor <= 0)
        return 1;

    Fit fit;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (; screens.rem && screenNumber > 0; --screenNumber)
            xcb_screen_next(&screens);
        if (screens.rem)
            fit = FitOnScreen(connection, screens.data, globalFactor, largestWindow);
    }
    xcb_disconnect(connection);
    if (fit.qtFactor)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(*fit.qtFactor, 'g', 12));
    return fit.layoutScale;
}
