#include "core/instant_text.h"

#include <charconv>
#include <cstddef>

namespace uchet {

namespace {

// Reads exactly `digits` ASCII digits at `at`.
bool takeDigits(std::string_view text, std::size_t& at, std::size_t digits, int& value) {
    // On failure `value` and `at` are left partway, so callers give up rather than try another
    // form from there.
    value = 0;
    for (std::size_t i = 0; i < digits; ++i, ++at) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

// value in at least `width` digits, zeros in front.
void appendDigits(std::string& out, int value, int width) {
    // Large enough for an int in decimal. The width is a minimum: 7 at width 3 gives "007", while
    // a longer number is written whole.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (auto length = result.ptr - buffer; length < width; ++length) out.push_back('0');
    out.append(buffer, result.ptr);
}

// Moves on only when the character matches.
bool takeChar(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<CalendarDate> readIsoDate(std::string_view text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0;
    const bool shaped = takeDigits(text, at, 4, year) && takeChar(text, at, '-') && takeDigits(text, at, 2, month) &&
                        takeChar(text, at, '-') && takeDigits(text, at, 2, day) && at == text.size();
    if (!shaped || !CalendarDate::isValid(year, month, day)) return std::nullopt;
    return CalendarDate{year, month, day};
}

std::optional<LocalDateTime> readInstant(std::string_view text) {
    constexpr std::size_t kDateLength = 10;
    if (text.size() < kDateLength) return std::nullopt;
    const auto date = readIsoDate(text.substr(0, kDateLength));
    if (!date) return std::nullopt;
    std::size_t at = kDateLength;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    const bool shaped = takeChar(text, at, ' ') && takeDigits(text, at, 2, hour) && takeChar(text, at, ':') &&
                        takeDigits(text, at, 2, minute) && takeChar(text, at, ':') && takeDigits(text, at, 2, second) &&
                        (at == text.size() || (takeChar(text, at, '.') && takeDigits(text, at, 3, millisecond)));
    if (!shaped || at != text.size() || !TimeOfDay::isValid(hour, minute, second, millisecond)) return std::nullopt;
    return LocalDateTime{*date, {hour, minute, second, millisecond}};
}

std::string isoDateText(const CalendarDate& date) {
    std::string text;
    // Years below 1000 get zeros in front ("0987"), as readIsoDate() needs four digits.
    appendDigits(text, date.year, 4);
    text.push_back('-');
    appendDigits(text, date.month, 2);
    text.push_back('-');
    appendDigits(text, date.day, 2);
    return text;
}

std::string instantText(const LocalDateTime& instant) {
    std::string text = isoDateText(instant.date);
    text.push_back(' ');
    appendDigits(text, instant.time.hour, 2);
    text.push_back(':');
    appendDigits(text, instant.time.minute, 2);
    text.push_back(':');
    appendDigits(text, instant.time.second, 2);
    text.push_back('.');
    // The milliseconds are written even when 0, so for years up to 9999 the text has a constant
    // length and sorts in order of time.
    appendDigits(text, instant.time.millisecond, 3);
    return text;
}

}  // namespace uchet
