#pragma once

#include <QColor>
#include <QPalette>

#include "board/layout.h"

namespace ui {

namespace layout = board::layout;

// The board's colours as the layout names them; the system colours come from the palette
// (button face for the background, window text for the captions).
QColor fillColour(layout::Fill fill, const QPalette& palette);
QColor inkColour(layout::Ink ink, const QPalette& palette);

}  // namespace ui
