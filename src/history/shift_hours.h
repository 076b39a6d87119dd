#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"

namespace history {

// A shift as the board's window texts give it: From and To, both HH:MM with two-digit hours.
// From later than To is the night shift that ends on its day: from From on the day before up
// to To on the day itself.
struct ShiftHours {
    std::string FromText = "08:00";
    std::string ToText = "20:30";

    bool overnight() const { return FromText > ToText; }
    // "08:00-20:30", the form the command line and the pages take.
    std::string text() const { return FromText + "-" + ToText; }
};

// Reads "HH:MM-HH:MM" (hours 00-23, minutes 00-59); nullopt for anything else.
std::optional<ShiftHours> ReadShift(std::string_view text);

// The minute of the day of a time text HH:MM, or -1 when the text is not of that form.
// Read for nearly every record of a scan, hence here and without branches on the digits.
inline int MinuteOfDay(std::string_view text) {
    if (text.size() != 5) return -1;
    const auto digit = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0'); };
    const unsigned h1 = digit(0), h2 = digit(1), m1 = digit(3), m2 = digit(4);
    const unsigned hour = h1 * 10 + h2, minute = m1 * 10 + m2;
    const bool bad = (h1 > 9) | (h2 > 9) | (m1 > 9) | (m2 > 9) | (text[2] != ':') | (hour > 23) | (minute > 59);
    return bad ? -1 : static_cast<int>(hour * 60 + minute);
}
// "08:05" for minute 485.
std::string MinuteText(int minuteOfDay);

}  // namespace history
