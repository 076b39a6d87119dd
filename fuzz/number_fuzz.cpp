// libFuzzer target over the readings of number fields. The input is a field type letter, then
// the field's bytes, then optionally a newline and a second text for a field of the same width.
// Checked, beyond the absence of crashes:
// - the integer and the float reading give the values and refusals that exact decimal
//   arithmetic on the text gives (numref, the tests' own slow reference);
// - where both accept, the same value; a text one calls no number the other calls no number;
// - the history's reading (plain digits at once, values kept by their bytes) gives the table
//   layer's value or refusal for both texts, read in turn by one reader, in records whose bytes
//   after the field differ.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/field_value.h"
#include "history/integer_reader.h"
#include "number_reference.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string_view problemOf(const dbf::NumberResult& result) { return result.problem ? result.problem : ""; }

bool isNumberType(char type) { return type != 'D' && type != 'L'; }

void checkReadings(const dbf::FieldInfo& field, std::string_view bytes) {
    std::int32_t integer = 0;
    double number = 0;
    const auto integerResult = dbf::fieldInteger(field, bytes, integer);
    const auto floatResult = dbf::fieldFloat(field, bytes, number);
    if (!isNumberType(field.type)) {
        check(!integerResult.ok && !floatResult.ok && !integerResult.showsText);
        return;
    }
    const numref::IntegerExpectation expected = numref::expectInteger(bytes);
    check(integerResult.ok == expected.value.has_value());
    if (integerResult.ok)
        check(integer == *expected.value);
    else
        check(problemOf(integerResult) == expected.problem && integerResult.showsText);
    check(numref::judgeFloat(bytes, floatResult.ok, number, problemOf(floatResult)).empty());

    if (integerResult.ok) check(floatResult.ok && number == static_cast<double>(integer));
    const std::string_view none = "which is not a number";
    check((problemOf(integerResult) == none) == (problemOf(floatResult) == none));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 300) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const char type = input[0];
    std::string_view first = input.substr(1), second;
    if (const auto newline = first.find('\n'); newline != std::string_view::npos) {
        second = first.substr(newline + 1);
        first = first.substr(0, newline);
    }
    if (first.size() > 255) return 0;  // a dBASE field holds at most 255 bytes

    dbf::FieldInfo field;
    field.name = "COUNT";
    field.type = type;
    field.offset = 1;
    field.length = static_cast<std::uint32_t>(first.size());
    std::string other(second.substr(0, first.size()));
    other.resize(first.size(), ' ');

    checkReadings(field, first);
    checkReadings(field, other);

    // The history's reader over three records: the first text, the second, the first again,
    // each followed by different bytes (the reader loads a whole word from the field's start).
    history::IntegerReader reader(field);
    std::vector<char> record(1 + first.size() + 8);
    const std::string_view texts[] = {first, other, first};
    for (std::size_t i = 0; i < 3; ++i) {
        std::memset(record.data(), static_cast<int>(i * 0x55), record.size());
        std::memcpy(record.data() + 1, texts[i].data(), texts[i].size());
        std::int32_t fromHistory = 0, fromTable = 0;
        const auto history = reader.read(record.data(), fromHistory);
        const auto table = dbf::fieldInteger(field, texts[i], fromTable);
        check(history.ok == table.ok && problemOf(history) == problemOf(table) && history.showsText == table.showsText);
        if (table.ok) check(fromHistory == fromTable);
    }
    return 0;
}
