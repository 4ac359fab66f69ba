#include "ScreenFit.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QSize>
#include <QSizeF>
#include <QtGlobal>
#include <QtGui/qguiapplication_platform.h>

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

// Whether a window manager names a work area on the root window: it then leaves room for
// panels, and draws frames.
bool NamesAWorkArea(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t workAreaAtom = WorkAreaAtom(connection);
    if (workAreaAtom == XCB_ATOM_NONE)
        return false;
    const auto workArea = Take(
        xcb_get_property_reply(connection, AskProperty(connection, root, workAreaAtom, XCB_ATOM_CARDINAL), nullptr));
    return WorkArea(workArea.get()).has_value();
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

// The scales on the display's own screen, read before Qt connects; none where it cannot be
// read.
std::optional<FitScales> FitOnTheDisplay(qreal globalFactor, QSize largestWindow)
{
    std::optional<FitScales> fit;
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
    return fit;
}

// The part of a screen the game's windows may take, in the screen's own pixels.
QSize AreaOf(const QScreen& screen)
{
    const QSize area = (QSizeF(screen.availableGeometry().size()) * screen.devicePixelRatio()).toSize();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || QGuiApplication::platformName() != QLatin1String("xcb"))
        return area;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return AvailableArea(area, NamesAWorkArea(connection, root) ? std::optional<QSize>(area) : std::nullopt);
}

} // namespace

ScreenFit::ScreenFit(QSize largestWindow) : largestWindow_(largestWindow)
{
    const bool perScreen = qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS");
    if (perScreen) {
        const QString asked = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS");
        const ScreenFactors factors = SplitScreenFactors(asked);
        if (factors.forQt != asked)
            qputenv("QT_SCREEN_SCALE_FACTORS", factors.forQt.toLocal8Bit());
        screenFactors_ = factors.asked;
    }
    bool given = false;
    qreal globalFactor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    if (!given)
        globalFactor = 1;
    else if (globalFactor <= 0) // no scale at all, which is Qt's to refuse
        return;

    FitScales fit{globalFactor < 1 ? std::optional<qreal>(1) : std::nullopt, std::min(qreal(1), globalFactor)};
    // Scales set per screen are fitted screen by screen, once Qt has made them.
    if (WillUseX11() && !perScreen)
        fit = FitOnTheDisplay(globalFactor, largestWindow).value_or(fit);
    if (fit.qtFactor)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(*fit.qtFactor, 'g', 12));
    largestLayoutScale_ = fit.largestLayoutScale;
}

qreal ScreenFit::LayoutScaleOn(const QScreen& screen) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto place = int(std::find(screens.begin(), screens.end(), &screen) - screens.begin());
    const qreal largest = largestLayoutScale_ * FactorBelowOne(screenFactors_, screen.name(), place);
    // The compositor places the windows and tells nothing of the screen's free area: the
    // game is drawn as on a screen that holds it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return LayoutScaleFor(largestWindow_, 1, largestWindow_, largest);
    return LayoutScaleFor(AreaOf(screen), screen.devicePixelRatio(), largestWindow_, largest);
}
