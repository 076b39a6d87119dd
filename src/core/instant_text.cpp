#include "core/instant_text.h"

#include <cstddef>

namespace uchet {

namespace {

bool takeDigits(std::string_view text, std::size_t& at, std::size_t digits, int& value) {
    value = 0;
    for (std::size_t i = 0; i < digits; ++i, ++at) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool takeChar(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<LocalDateTime> readInstantText(std::string_view text) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    const bool shaped = takeDigits(text, at, 4, year) && takeChar(text, at, '-') &&
                        takeDigits(text, at, 2, month) && takeChar(text, at, '-') &&
                        takeDigits(text, at, 2, day) && takeChar(text, at, ' ') &&
                        takeDigits(text, at, 2, hour) && takeChar(text, at, ':') &&
                        takeDigits(text, at, 2, minute) && takeChar(text, at, ':') &&
                        takeDigits(text, at, 2, second) &&
                        (at == text.size() ||
                         (takeChar(text, at, '.') && takeDigits(text, at, 3, millisecond)));
    if (!shaped || at != text.size()) return std::nullopt;
    if (!CalendarDate::isValid(year, month, day) || !TimeOfDay::isValid(hour, minute, second, millisecond))
        return std::nullopt;
    return LocalDateTime{{year, month, day}, {hour, minute, second, millisecond}};
}

}  // namespace uchet
