#pragma once

// The demo day of the picture of the board in the docs (scripts/board-png).

#include <filesystem>

#include "core/calendar.h"

namespace demoday {

// A plausible day on both lines from 08:00 up to (not including) the minute `until`, with the
// two reference tables: steady output with a few stops and a product change; the same day
// every time.
void writeDemoDay(const std::filesystem::path& dir, uchet::CalendarDate day, int untilHour, int untilMinute);

}  // namespace demoday
