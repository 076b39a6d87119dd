#pragma once

#include <string>
#include <string_view>

#include "core/calendar.h"

namespace uchet {

// The minute of the day of a time text "HH:MM" (two-digit hours 00-23, minutes 00-59), the form
// the logger writes TIME in and the window texts are meant to have; -1 for any other text.
// Read for nearly every record of a history scan, hence inline and without branches on the digits.
inline int minuteOfDay(std::string_view text) {
    if (text.size() != 5) return -1;
    const auto digit = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i]) - '0'); };
    const unsigned h1 = digit(0), h2 = digit(1), m1 = digit(3), m2 = digit(4);
    const unsigned hour = h1 * 10 + h2, minute = m1 * 10 + m2;
    const bool bad = (h1 > 9) | (h2 > 9) | (m1 > 9) | (m2 > 9) | (text[2] != ':') | (hour > 23) | (minute > 59);
    return bad ? -1 : static_cast<int>(hour * 60 + minute);
}

// The minute of the day a record's TIME text stands for, for every text a logger or a hand
// edit leaves that reads as a time: "HH:MM" as the logger writes it, and also one-digit hours
// or minutes and seconds after them ("8:00", "15:3", "20:30:00"), with blanks around. The pass
// takes such records by comparing texts; whatever else judges a record by its minute reads
// them as these minutes, so that no record the figures count is left out. -1 for any text
// that is not a time of day.
int recordMinuteOfDay(std::string_view text);

// The minute of the day a time of day falls in (its seconds dropped): 0 to 1439.
inline int minuteOfDay(const TimeOfDay& time) { return time.hour * 60 + time.minute; }

// The "HH:MM" text of a minute of the day (0 to 1439), the form minuteOfDay reads: "08:05" for 485.
std::string minuteText(int minute);

}  // namespace uchet
