#include "stats/shift_window.h"

#include "stats/byte_string_order.h"

namespace stats {

ShiftWindow deriveShiftWindow(std::string fromText, std::string toText, uchet::Clock& clock,
                              const uchet::Formats& formats) {
    ShiftWindow window;
    window.fromText = std::move(fromText);
    window.toText = std::move(toText);
    // Whether the window runs past midnight is a text comparison and needs no valid time...
    if (!sortsAfter(window.fromText, window.toText)) return window;
    window.Overnight = true;
    // ...which part of it we are in compares times of day, to the millisecond.
    const uchet::TimeOfDay from = formats.toTime(window.fromText);
    if (clock.now().time < from) {
        window.MorningPart = true;
    } else {
        window.EveningPart = true;
    }
    return window;
}

DateRange lineDateRange(const ShiftWindow& window, std::string_view todayText, std::string_view yesterdayText) {
    const bool spansTwoDays = window.Overnight && window.MorningPart;
    return DateRange{std::string(todayText), std::string(spansTwoDays ? yesterdayText : todayText)};
}

}  // namespace stats
