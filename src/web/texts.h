#pragma once

// Texts of numbers and instants for the service's answers, independent of the
// process's locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/calendar.h"

namespace web {

void appendInteger(std::string& out, std::int64_t value);
// The shortest text that reads back as the same double ("1234.5", "0.1", "1e+21").
void appendDouble(std::string& out, double value);
void appendPadded(std::string& out, int value, int width);

// "dd.mm.yyyy" and "HH:MM", as the tables and the board write them.
std::string recordDateText(const uchet::CalendarDate& date);
std::string recordTimeText(const uchet::TimeOfDay& time);

// Seconds since the Unix epoch of a local wall-clock instant, in the machine's time zone.
double unixSeconds(const uchet::LocalDateTime& instant);

}  // namespace web
