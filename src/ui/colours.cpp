/*
 * Turns a layout fill or ink into a QColor: the fixed colour if the board has one, else the
 * palette's role, so only those follow the desktop theme.
 */
#include "ui/colours.h"

#include "board/colours.h"

namespace ui {
namespace {

QColor toQColor(const board::Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

}  // namespace

QColor fillColour(layout::Fill fill, const QPalette& palette) {
    if (const auto rgb = board::fixedColour(fill)) return toQColor(*rgb);
    return palette.color(QPalette::Button);
}

QColor inkColour(layout::Ink ink, const QPalette& palette) {
    if (const auto rgb = board::fixedColour(ink)) return toQColor(*rgb);
    return palette.color(QPalette::WindowText);
}

}  // namespace ui
