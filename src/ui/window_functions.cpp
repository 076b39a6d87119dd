#include "ui/window_functions.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ui {
namespace {

// The _MOTIF_WM_HINTS property: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintFunctions = 1U << 0;
// Marks the decorations word as meaningful, so that its zero is read as "none" and not skipped.
constexpr std::uint32_t kHintDecorations = 1U << 1;
constexpr std::uint32_t kFunctionClose = 1U << 5;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // The caller owns the reply that xcb allocated; free accepts null, so a failed lookup needs no
    // branch.
    std::free(reply);
    return atom;
}

}  // namespace

void allowOnlyClosing(QWidget& window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_atom_t hints = atomNamed(connection, "_MOTIF_WM_HINTS");
    if (hints == xcb_atom_t{XCB_ATOM_NONE}) return;
    // No decorations and, of the functions, closing only: no move, resize, minimise or maximise.
    const std::array<std::uint32_t, 5> value{kHintFunctions | kHintDecorations, kFunctionClose, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), hints, hints, 32,
                        static_cast<std::uint32_t>(value.size()), value.data());
    xcb_flush(connection);
}

}  // namespace ui
