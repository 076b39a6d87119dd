#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calendar.h"
#include "dbf/table_file.h"

namespace dbf {

// Turns the bytes a field holds in one record into the values the table layer hands out.

// A D field's YYYYMMDD, when it is a real date.
std::optional<uchet::CalendarDate> storedDate(std::string_view bytes);
// The same date as a number that orders like the date (yyyymmdd), or nullopt.
std::optional<std::int32_t> storedDateKey(std::string_view bytes);

// The field's text: see dbf::Field::asString.
std::string fieldText(const FieldInfo& field, std::string_view bytes);

// The outcome of a numeric read: on failure, why, for the caller's message.
struct NumberResult {
    bool ok = false;
    std::string problem;
};

// A blank value gives 0. Whole numbers only (a zero fraction such as "12.00" is whole).
NumberResult fieldInteger(const FieldInfo& field, std::string_view bytes, std::int32_t& out);
// A blank value gives 0; otherwise the double nearest to the decimal text.
NumberResult fieldFloat(const FieldInfo& field, std::string_view bytes, double& out);

}  // namespace dbf
