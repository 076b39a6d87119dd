#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"

namespace uchet {

// The instants of our command lines, read digit by digit with no locale: a real calendar date
// "YYYY-MM-DD" (exactly these widths) ...
std::optional<CalendarDate> readIsoDate(std::string_view text);

// ... and a local instant "YYYY-MM-DD HH:MM:SS" with optional ".mmm" milliseconds, the one form
// of every program's --now. nullopt when the text is not of that form or not a real instant.
std::optional<LocalDateTime> readInstant(std::string_view text);

// The same two forms written: "YYYY-MM-DD" ...
std::string isoDateText(const CalendarDate& date);
// ... and "YYYY-MM-DD HH:MM:SS.mmm", always with the milliseconds.
std::string instantText(const LocalDateTime& instant);

}  // namespace uchet
