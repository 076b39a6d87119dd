#pragma once

#include "board/layout.h"

namespace board::layout {

// How wide a label's text may be drawn: up to the left edge of the nearest caption beside it to
// the right in the same panel, or else up to the panel's inner bevel. The pass's long figures
// are drawn smaller rather than under their unit caption.
int roomWidth(const LabelSpec& label);

}  // namespace board::layout
