#pragma once

class QWidget;

namespace ui {

// What the window manager may do with a window, as Motif window-manager hints (which openbox,
// xfwm, kwin and mutter honour): the board may only be closed, never moved, resized, minimised
// or maximised by the window manager. Needs the window created; does nothing on a platform
// other than X11.
void allowOnlyClosing(QWidget& window);

}  // namespace ui
