#include "ui/colours.h"

namespace ui {

QColor fillColour(layout::Fill fill, const QPalette& palette) {
    switch (fill) {
    case layout::Fill::Header: return QColor(255, 204, 153);
    case layout::Fill::Pet12: return QColor(0, 192, 192);
    case layout::Fill::Line1: return QColor(204, 255, 204);
    case layout::Fill::ButtonFace: break;
    }
    return palette.color(QPalette::Button);
}

QColor inkColour(layout::Ink ink, const QPalette& palette) {
    switch (ink) {
    case layout::Ink::Blue: return QColor(0, 0, 255);
    case layout::Ink::Red: return QColor(255, 0, 0);
    case layout::Ink::WindowText: break;
    }
    return palette.color(QPalette::WindowText);
}

}  // namespace ui
