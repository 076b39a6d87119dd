#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"
#include "core/minute_of_day.h"
#include "stats/window_texts.h"

namespace history {

// A shift as the board's window texts give it: From and To, both HH:MM with two-digit hours.
// From later than To is the night shift that ends on its day: from From on the day before up
// to To on the day itself.
struct ShiftHours {
    std::string fromText{stats::kDefaultFromText};  // the board's dialog's initial texts
    std::string toText{stats::kDefaultToText};

    bool overnight() const { return fromText > toText; }
    // "08:00-20:30", the form the command line and the pages take.
    std::string text() const { return fromText + "-" + toText; }
};

// Reads "HH:MM-HH:MM" (hours 00-23, minutes 00-59); nullopt for anything else.
std::optional<ShiftHours> readShift(std::string_view text);

using uchet::minuteText;  // "08:05" for minute 485

}  // namespace history
