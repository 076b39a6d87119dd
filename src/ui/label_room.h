#pragma once

#include "ui/layout.h"

namespace ui::layout {

// How wide a label's text may be drawn: up to the left edge of the nearest caption beside it to
// the right in the same panel, or else up to the panel's inner bevel.
int roomWidth(const LabelSpec& label);

}  // namespace ui::layout
