#include "FixedSizeHint.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The Motif window manager hints: flags, functions, decorations, input mode, status.
using MotifHints = std::array<std::uint32_t, 5>;
constexpr std::uint32_t FunctionsGiven = 1u << 0;
constexpr std::uint32_t AllFunctionsBut = 1u << 0;
constexpr std::uint32_t ResizeFunction = 1u << 1, MaximizeFunction = 1u << 4;
constexpr std::uint32_t ResizeHandles = 1u << 2, MaximizeButton = 1u << 6;

xcb_atom_t MotifHintsAtom(xcb_connection_t* connection)
{
    constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

void AdvertiseFixedSize(QWindow* window)
{
    // The offscreen platform may answer as X11 too, with no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Qt gives a splash screen no hints, and so no resizing to offer: asking would only
    // cost the title two round trips to the display server.
    if (!connection || !window || window->type() == Qt::SplashScreen ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const xcb_atom_t atom = MotifHintsAtom(connection);
    if (atom == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, atom, atom, 0, MotifHints{}.size()), nullptr);
    // A window without the hints is already offered no resizing.
    const bool given = reply && reply->format == 32 && xcb_get_property_value_length(reply) == sizeof(MotifHints);
    MotifHints hints{};
    if (given)
        std::memcpy(hints.data(), xcb_get_property_value(reply), sizeof hints);
    std::free(reply);
    if (!given)
        return;

    if (!(hints[0] & FunctionsGiven)) {
        hints[0] |= FunctionsGiven;
        hints[1] = AllFunctionsBut;
    }
    if (hints[1] & AllFunctionsBut)
        hints[1] |= ResizeFunction | MaximizeFunction;
    else
        hints[1] &= ~(ResizeFunction | MaximizeFunction);
    hints[2] &= ~(ResizeHandles | MaximizeButton);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom, atom, 32, hints.size(), hints.data());
    xcb_flush(connection);
}
