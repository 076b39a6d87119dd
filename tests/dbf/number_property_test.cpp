// The integer and float readings of number fields against exact decimal arithmetic on the text
// (numref, written for the tests), over seeded texts of every form writers leave.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "dbf/field_value.h"
#include "number_reference.h"
#include "number_texts.h"

namespace {

// Feeds generated and hand-picked field texts to the number and date readers and compares the
// results with answers worked out separately. The random tests start their generators from one
// fixed seed, carry on past a mismatch, and stop once 20 have been reported. A number text goes
// through both the integer and the float reading of the same field, so the two can also be held
// against each other. A separate table pins the exact wording of refusals, and std::chrono decides
// which dates exist.
constexpr std::uint64_t kSeed = 20261224;
constexpr int kTexts = 300000;

// The width is taken from the text under test, so the declared length and the bytes handed to the
// reader agree.
dbf::FieldInfo numberField(std::size_t width, char type = 'N') {
    dbf::FieldInfo field;
    field.name = "COUNT";
    field.type = type;
    field.offset = 1;
    field.length = static_cast<std::uint32_t>(width);
    return field;
}

// A null problem becomes an empty text, because a std::string must not be built from a null
// pointer.
std::string problemOf(const dbf::NumberResult& result) { return result.problem ? result.problem : ""; }

// Integer reading: exactly the whole values within 32 bits, each refusal in its own words; float
// reading: the correctly rounded double; where both accept, the same value.
TEST(NumberReadingTest, IntegerAndFloatReadingsAgreeWithExactDecimalArithmetic) {
    numref::FieldTextGenerator texts(kSeed);
    int failures = 0;
    for (int i = 0; i < kTexts && failures < 20; ++i) {
        const std::string bytes = texts.next();
        const dbf::FieldInfo field = numberField(bytes.size(), i % 3 == 0 ? 'F' : 'N');
        std::int32_t integer = -1;
        double number = -1;
        const auto integerResult = dbf::fieldInteger(field, bytes, integer);
        const auto floatResult = dbf::fieldFloat(field, bytes, number);
        const numref::IntegerExpectation expected = numref::expectInteger(bytes);
        std::string wrong;
        if (expected.value) {
            if (!integerResult.ok)
                wrong = "integer refused: " + problemOf(integerResult);
            else if (integer != *expected.value)
                wrong = "integer " + std::to_string(integer) + ", should be " + std::to_string(*expected.value);
        } else if (integerResult.ok) {
            wrong = "integer " + std::to_string(integer) + ", should be refused '" + expected.problem + "'";
        } else if (problemOf(integerResult) != expected.problem || !integerResult.showsText) {
            wrong = "integer refused '" + problemOf(integerResult) + "', should be '" + expected.problem + "'";
        }
        if (wrong.empty()) {
            wrong = numref::judgeFloat(bytes, floatResult.ok, number, problemOf(floatResult));
            if (!wrong.empty()) wrong = "float " + wrong;
        }
        if (wrong.empty() && integerResult.ok && floatResult.ok && number != static_cast<double>(integer))
            wrong = "the readings disagree";
        if (!wrong.empty()) {
            ADD_FAILURE() << numref::visible(bytes) << ": " << wrong;
            ++failures;
        }
    }
}

// The words the operator reads after "Field 'COUNT' ": the text as it stands, then why.
TEST(NumberReadingTest, RefusalsSayWhetherTheTextIsNoNumberOrNoWholeNumber) {
    struct Case {
        std::string_view stored;
        std::string_view words;
    };
    const Case cases[] = {
        {"abc", "holds 'abc', which is not a number"},
        {" 12a", "holds '12a', which is not a number"},
        {"N/A", "holds 'N/A', which is not a number"},
        {"1-2", "holds '1-2', which is not a number"},
        {"++5", "holds '++5', which is not a number"},
        {"5-", "holds '5-', which is not a number"},
        {"1 2", "holds '1 2', which is not a number"},
        {"inf", "holds 'inf', which is not a number"},
        {"nan", "holds 'nan', which is not a number"},
        {"0x10", "holds '0x10', which is not a number"},
        {"1,5", "holds '1,5', which is not a number"},
        {"  26.5", "holds '26.5', which is not a whole number"},
        {"25E-1", "holds '25E-1', which is not a whole number"},
        {"2147483648.", "holds '2147483648.', which is outside the 32-bit integer range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(numref::visible(c.stored));
        std::int32_t value = 0;
        const auto result = dbf::fieldInteger(numberField(c.stored.size()), c.stored, value);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(dbf::numberProblem(result, c.stored), c.words);
    }
}

// A D field's YYYYMMDD is a date exactly when it is eight digits naming a real day of the years
// 1 to 9999, as std::chrono's calendar says; blanks, NULs, other lengths and impossible days are none.
TEST(NumberReadingTest, DateFieldsAreRealCalendarDaysOnly) {
    std::mt19937_64 random(kSeed);
    const auto upTo = [&](unsigned n) { return static_cast<unsigned>(random() % (n + 1)); };
    const auto two = [](unsigned v) {
        return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
    };
    static const unsigned kYears[] = {0, 1, 1600, 1899, 1900, 2000, 2011, 2024, 2025, 2026, 2100, 9999};
    int failures = 0;
    for (int i = 0; i < 100000 && failures < 20; ++i) {
        const unsigned year = upTo(3) == 0 ? upTo(9999) : kYears[upTo(std::size(kYears) - 1)];
        std::string text = two(year / 100) + two(year % 100) + two(upTo(13)) + two(upTo(32));
        if (upTo(9) == 0) {
            static constexpr std::string_view kBytes{"0123456789 -./a\0", 16};
            const std::size_t at = upTo(static_cast<unsigned>(text.size()));
            const char c = kBytes[upTo(kBytes.size() - 1)];
            if (at < text.size() && upTo(2) != 0)
                text[at] = c;
            else if (upTo(1) == 0)
                text.insert(at, 1, c);
            else
                text.erase(at, 1);
        }
        std::optional<std::int32_t> expected;
        if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos) {
            const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(4, 2)),
                      d = std::stoi(text.substr(6, 2));
            const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                                  std::chrono::day{static_cast<unsigned>(d)}};
            if (y >= 1 && day.ok()) expected = y * 10000 + m * 100 + d;
        }
        const auto key = dbf::storedDateKey(text);
        const auto date = dbf::storedDate(text);
        const bool sameDate = date.has_value() == expected.has_value() &&
                              (!date || date->year * 10000 + date->month * 100 + date->day == *expected);
        if (key != expected || !sameDate) {
            ADD_FAILURE() << numref::visible(text) << ": " << (key ? std::to_string(*key) : "no date") << ", should be "
                          << (expected ? std::to_string(*expected) : "no date");
            ++failures;
        }
    }
}

}  // namespace
