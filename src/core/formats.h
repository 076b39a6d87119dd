#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"

namespace uchet {

// The date, time and number conventions the board and its data files are laid out for:
// short date dd.mm.yyyy, long time H:mm:ss, decimal separator ",". Written by hand rather than
// taken from the C library or QLocale, whose Russian texts differ from these on many machines.
struct Formats {
    char dateSeparator = '.';
    char timeSeparator = ':';
    char decimalSeparator = ',';

    // "05.01.2026": day and month with two digits, the year with four.
    std::string dateText(CalendarDate date) const;
    // "9:05:04": the hour without a leading zero, minutes and seconds with two digits.
    std::string longTimeText(TimeOfDay time) const;

    // Reads a short date text: day, month and a four-digit year, one or two digits for day and
    // month, blanks around the text allowed. nullopt when it is not a real date.
    std::optional<CalendarDate> readDate(std::string_view text) const;
    // As readDate, but throws ConversionError "'<text>' is not a valid date".
    CalendarDate toDate(std::string_view text) const;

    // Reads H:MM, HH:MM, H:MM:SS or HH:MM:SS (blanks around allowed). nullopt when not a time.
    std::optional<TimeOfDay> readTime(std::string_view text) const;
    // As readTime, but throws ConversionError "'<text>' is not a valid time".
    TimeOfDay toTime(std::string_view text) const;
};

// The conventions the board uses everywhere.
const Formats& boardFormats();

}  // namespace uchet
