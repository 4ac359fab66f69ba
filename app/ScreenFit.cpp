#include "ScreenFit.h"

#include "FitScales.h"

#include <QByteArray>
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

// Xft.dpi from the root window's resources, when it holds them as text.
std::optional<qreal> DpiOfResources(xcb_get_property_reply_t* resources)
{
    if (!resources || resources->format != 8)
        return std::nullopt;
    return ResourceDpi(QByteArrayView(static_cast<const char*>(xcb_get_property_value(resources)),
                                      xcb_get_property_value_length(resources)));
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
    return RoundedAsQtDoes((given && fontDpi > 0 ? fontDpi : DpiOfResources(resources).value_or(BaseDpi)) / BaseDpi);
}

// The window manager's work area, when it names one.
std::optional<QSize> WorkArea(xcb_get_property_reply_t* workArea)
{
    if (!workArea || workArea->format != 32 || xcb_get_property_value_length(workArea) < 4 * 4)
        return std::nullopt;
    const auto* area = static_cast<const std::uint32_t*>(xcb_get_property_value(workArea));
    return QSize(int(area[2]), int(area[3]));
}

xcb_atom_t WorkAreaAtom(xcb_connection_t* connection)
{
    constexpr char name[] = "_NET_WORKAREA";
    const auto reply = Take(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The scales that show the largest window whole on the root window's screen.
FitScales FitOnScreen(xcb_connection_t* connection, const xcb_screen_t* screen, qreal globalFactor, QSize largestWindow)
{
    const auto resourcesAsked = AskProperty(connection, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
    const xcb_atom_t workAreaAtom = WorkAreaAtom(connection);
    const auto workArea = Take(workAreaAtom == XCB_ATOM_NONE
                                   ? nullptr
                                   : xcb_get_property_reply(
                                         connection, AskProperty(connection, screen->root, workAreaAtom, XCB_ATOM_CARDINAL),
                                         nullptr));
    const auto resources = Take(xcb_get_property_reply(connection, resourcesAsked, nullptr));

    const QSize screenSize(screen->width_in_pixels, screen->height_in_pixels);
    return FitScalesFor(AvailableArea(screenSize, WorkArea(workArea.get())), DesktopScale(resources.get()), globalFactor,
                        largestWindow);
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

    FitScales fit;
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
