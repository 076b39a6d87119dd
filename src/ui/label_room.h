#pragma once

#include "board/layout.h"

namespace ui {

// How wide a label's text may be drawn: up to the left edge of the nearest caption beside it to
// the right in the same panel, or else up to the panel's inner bevel.
int roomWidth(const board::layout::LabelSpec& label);

}  // namespace ui
