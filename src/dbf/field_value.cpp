/*
 * Reads the stored bytes of one field as text, a date, a 32-bit integer or a double, going by the
 * field's type letter. Date reading rests on storedDateKey, which storedDate and the D case of
 * fieldText build on. The numeric reads strip the padding, let readDecimal judge the form and then
 * convert. A refusal carries a pointer to fixed words, which numberProblem joins with the stored
 * bytes when a message is wanted.
 */
#include "dbf/field_value.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "core/formats.h"
#include "core/shown_text.h"
#include "dbf/decimal_text.h"

namespace dbf {

namespace {

constexpr std::size_t kDateLength = 8;
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// NUL counts as padding as well as the space, so a field filled with zero bytes reads as blank.
bool isPad(char c) { return c == ' ' || c == '\0'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isPad(text.front())) text.remove_prefix(1);
    while (!text.empty() && isPad(text.back())) text.remove_suffix(1);
    return text;
}

// Leading spaces are kept, since in a text field they belong to the value.
std::string_view withoutTrailingPad(std::string_view text) {
    while (!text.empty() && isPad(text.back())) text.remove_suffix(1);
    return text;
}

bool allDigits(std::string_view text) {
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

// An optional sign, then at least one digit: the integer the text holds, as text.
bool isIntegerText(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    return !text.empty() && allDigits(text);
}

// "+0012" -> "12", "-0" -> "0".
std::string canonicalInteger(std::string_view text) {
    // The text must have passed isIntegerText: front() needs at least one character, and a digit
    // must follow any sign.
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    if (text == "0") negative = false;
    return (negative ? "-" : "") + std::string(text);
}

// Every type other than D and L may be read as a number, so a C field holding "12" gives 12.
bool numericType(char type) { return type != 'D' && type != 'L'; }

// The last member is false because the type alone rules the read out, so the message does not
// quote the stored bytes.
NumberResult notNumeric(const FieldInfo& field) {
    return {false, field.type == 'D' ? "is a date field, not a number" : "is a logical field, not a number", false};
}

// Only the pointer is kept, so `what` must outlive the result; the callers here pass string
// literals.
NumberResult bad(std::string_view, const char* what) { return {false, what, true}; }

}  // namespace

std::string numberProblem(const NumberResult& result, std::string_view bytes) {
    const std::string what = result.problem ? result.problem : "is not a number";
    // The stored bytes as escapes where they are not printable: a damaged table's bytes reach
    // terminals, the journal and pages through this message.
    return result.showsText ? "holds '" + uchet::shownText(trimmed(bytes)) + "', " + what : what;
}

std::optional<std::int32_t> storedDateKey(std::string_view bytes) {
    if (bytes.size() != kDateLength || !allDigits(bytes)) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (bytes[i] - '0');
        return v;
    };
    const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (!uchet::CalendarDate::isValid(year, month, day)) return std::nullopt;
    return year * 10000 + month * 100 + day;
}

std::optional<uchet::CalendarDate> storedDate(std::string_view bytes) {
    const auto key = storedDateKey(bytes);
    if (!key) return std::nullopt;
    // Takes the key apart again: 20261222 gives 2026, then 202612 % 100 = 12, then 22.
    return uchet::CalendarDate{*key / 10000, *key / 100 % 100, *key % 100};
}

std::string fieldText(const FieldInfo& field, std::string_view bytes) {
    switch (field.type) {
        case 'D': {
            const auto date = storedDate(bytes);
            return date ? uchet::boardFormats().dateText(*date) : std::string();
        }
        case 'N':
        case 'F': {
            const auto text = trimmed(bytes);
            // Only plain integers in a field without decimals are normalised, "007" to "7". Other
            // texts, such as "1E3" or "7.50", keep their stored spelling.
            if (field.decimals == 0 && isIntegerText(text)) return canonicalInteger(text);
            return std::string(text);
        }
        case 'L': {
            // Only the first byte counts. An empty field is treated as a blank, and a byte outside
            // the two lists below, such as '?', gives an empty text.
            const char c = bytes.empty() ? ' ' : bytes.front();
            if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "T";
            if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "F";
            return {};
        }
        default:  // C, and any other type, as the text it stores
            return std::string(withoutTrailingPad(bytes));
    }
}

NumberResult fieldInteger(const FieldInfo& field, std::string_view bytes, std::int32_t& out) {
    if (!numericType(field.type)) return notNumeric(field);
    const auto text = trimmed(bytes);
    // Set before the text is judged, so a blank, a zero or a refused text leaves 0 in `out`. A
    // refusal by field type above leaves `out` untouched.
    out = 0;
    if (text.empty()) return {true, {}};
    const auto decimal = readDecimal(text);
    if (!decimal) return bad(text, "which is not a number");
    if (decimal->isZero()) return {true, {}};  // zero, however it is written
    // A power below zero leaves a real fraction: the digits hold no trailing zeros.
    if (decimal->power < 0) return bad(text, "which is not a whole number");
    constexpr std::int64_t kInt32Digits = 10;
    // The sum is the number of digits in the whole value: "3E9" has 1 + 9 = 10 and passes on to
    // the exact check below, while "1E10" has 11 and stops here. Stopping first also keeps
    // `digits` exact and the multiplication within 64 bits.
    if (decimal->digitCount + decimal->power > kInt32Digits)
        return bad(text, "which is outside the 32-bit integer range");
    std::int64_t value = static_cast<std::int64_t>(decimal->digits);
    for (std::int64_t i = 0; i < decimal->power; ++i) value *= 10;
    // The sign is applied in 64 bits, before the range check, so that -2147483648 is accepted
    // although its positive counterpart does not fit 32 bits.
    if (decimal->negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return bad(text, "which is outside the 32-bit integer range");
    out = static_cast<std::int32_t>(value);
    return {true, {}};
}

NumberResult fieldFloat(const FieldInfo& field, std::string_view bytes, double& out) {
    if (!numericType(field.type)) return notNumeric(field);
    const auto text = trimmed(bytes);
    out = 0;
    if (text.empty()) return {true, {}};
    // The same texts as the integer reading: from_chars alone would also take "inf" and "nan".
    if (!readDecimal(text)) return bad(text, "which is not a number");
    std::string_view number = text;
    if (number.front() == '+') number.remove_prefix(1);  // from_chars takes no "+"
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), out);
    // A text can be well formed and still not fit a double, such as "1E999"; it gets its own
    // wording.
    if (ec == std::errc::result_out_of_range) {
        out = 0;
        return bad(text, "which is outside the range of a floating-point number");
    }
    // The whole text must have been consumed, so a number read from just its beginning is not
    // accepted.
    if (ec != std::errc() || end != number.data() + number.size()) {
        out = 0;
        return bad(text, "which is not a number");
    }
    return {true, {}};
}

}  // namespace dbf
