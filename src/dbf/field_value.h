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

// The outcome of a numeric read: on failure, why. Nothing is allocated on either path: the
// words are made only for a message (numberProblem).
struct NumberResult {
    bool ok = false;
    const char* problem = nullptr;  // "which is not a number", "is a date field, not a number"
    bool showsText = false;         // the problem follows "holds '<the stored text>', "
};

// The words of a failed read for the message: "holds '12.5', which is not a whole number".
std::string numberProblem(const NumberResult& result, std::string_view bytes);

// A blank value gives 0. Whole numbers only (a zero fraction such as "12.00" is whole).
NumberResult fieldInteger(const FieldInfo& field, std::string_view bytes, std::int32_t& out);
// A blank value gives 0; otherwise the double nearest to the decimal text.
NumberResult fieldFloat(const FieldInfo& field, std::string_view bytes, double& out);

}  // namespace dbf
