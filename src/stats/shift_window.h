#pragma once

#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/formats.h"

namespace stats {

// The stretch of time whose records one pass adds up, derived once per pass for both lines.
struct ShiftWindow {
    std::string fromText;
    std::string toText;
    bool Overnight = false;    // From sorts after To: the window runs past midnight
    bool MorningPart = false;  // overnight, and the time of day is before From
    bool EveningPart = false;  // overnight, and the time of day is From or later
};

// Only an overnight window needs From as a time of day (ConversionError "'%s' is not a valid
// time" when it is not one); only then is the clock read.
ShiftWindow deriveShiftWindow(std::string fromText, std::string toText, uchet::Clock& clock,
                              const uchet::Formats& formats = uchet::boardFormats());

// The dates a line's table is asked for, the later first (the date index runs backwards).
struct DateRange {
    std::string start;
    std::string end;
};
DateRange lineDateRange(const ShiftWindow& window, std::string_view todayText, std::string_view yesterdayText);

}  // namespace stats
