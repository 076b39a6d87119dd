#pragma once

#include <cstdint>
#include <string>

#include "core/calendar.h"
#include "core/instant_text.h"
#include "core/minute_of_day.h"

namespace logger {

// A minute of local wall time as one number (minutes since 0001-01-01 00:00), so the simulator
// can step, compare and skip minutes without calendar arithmetic at every turn.
using MinuteIndex = std::int64_t;

constexpr int kMinutesPerDay = 24 * 60;

inline MinuteIndex minuteIndexOf(const uchet::LocalDateTime& t) {
    return t.date.dayNumber() * kMinutesPerDay + uchet::minuteOfDay(t.time);
}

inline uchet::CalendarDate dateOf(MinuteIndex m) { return uchet::CalendarDate::fromDayNumber(m / kMinutesPerDay); }

inline int minuteOfDay(MinuteIndex m) { return static_cast<int>(m % kMinutesPerDay); }

inline uchet::LocalDateTime dateTimeOf(MinuteIndex m) {
    const int tod = minuteOfDay(m);
    return {dateOf(m), uchet::TimeOfDay{tod / 60, tod % 60, 0, 0}};
}

// "YYYY-MM-DD HH:MM", the form the logger's options take.
inline std::string instantText(MinuteIndex m) { return uchet::instantText(dateTimeOf(m)).substr(0, 16); }

}  // namespace logger
