#pragma once

#include <concepts>
#include <string_view>

#include "stats/byte_string_order.h"
#include "stats/shift_window.h"

namespace stats {

// Whether a record belongs to the window. dateText() and timeText() give the record's DATE and
// TIME texts; each is asked for only when the test needs it, in the test's order, so that a
// field the table lacks fails exactly where the test first reads it.
template <std::invocable DateText, std::invocable TimeText>
bool RecordInWindow(const ShiftWindow& window, std::string_view todayText, std::string_view yesterdayText,
                    DateText&& dateText, TimeText&& timeText) {
    if (!window.Overnight) {
        const auto& time = timeText();
        return atOrAfter(time, window.fromText) && atOrBefore(time, window.toText);
    }
    if (window.EveningPart) return atOrAfter(timeText(), window.fromText);
    // Morning part: yesterday's records from From on, today's up to To.
    const auto& date = dateText();
    if (date == yesterdayText) return atOrAfter(timeText(), window.fromText);
    if (date == todayText) return atOrBefore(timeText(), window.toText);
    return false;
}

inline bool RecordInWindow(const ShiftWindow& window, std::string_view todayText, std::string_view yesterdayText,
                           std::string_view dateText, std::string_view timeText) {
    return RecordInWindow(
        window, todayText, yesterdayText, [&] { return dateText; }, [&] { return timeText; });
}

}  // namespace stats
