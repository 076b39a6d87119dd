#pragma once

#include "core/calendar.h"

namespace stats {

// The daily pause: a pass whose clock reads strictly after its start and strictly before its end
// writes only the header labels (LabelDate, LabelTime) and reads no table. Help texts and tests
// take the bounds from here.
inline constexpr uchet::TimeOfDay kDailyPauseStart{7, 0, 0, 0};
inline constexpr uchet::TimeOfDay kDailyPauseEnd{7, 30, 0, 0};

}  // namespace stats
