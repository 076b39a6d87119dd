/*
 * Parses and prints minutes of the day and reads a shift out of two such times, with -1 or nullopt
 * for text of the wrong form.
 */
#include "history/shift_spec.h"

namespace history {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int MinuteOfDay(std::string_view text) {
    if (text.size() != 5 || text[2] != ':') return -1;
    // Digits are checked before the arithmetic below, which could turn other characters into
    // plausible numbers.
    for (const std::size_t i : {0u, 1u, 3u, 4u})
        if (!IsDigit(text[i])) return -1;
    const int hour = (text[0] - '0') * 10 + (text[1] - '0');
    const int minute = (text[3] - '0') * 10 + (text[4] - '0');
    if (hour > 23 || minute > 59) return -1;
    // 20:30 gives 20 * 60 + 30 = 1230; results run from 0 to 1439, so -1 can't be a time.
    return hour * 60 + minute;
}

std::string MinuteText(int minuteOfDay) {
    const int hour = minuteOfDay / 60, minute = minuteOfDay % 60;
    return {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
            static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
}

std::optional<ShiftSpec> ReadShift(std::string_view text) {
    if (text.size() != 11 || text[5] != '-') return std::nullopt;
    const std::string_view from = text.substr(0, 5), to = text.substr(6);
    // The minute values serve only as a check; the result keeps the two texts.
    if (MinuteOfDay(from) < 0 || MinuteOfDay(to) < 0) return std::nullopt;
    return ShiftSpec{std::string(from), std::string(to)};
}

}  // namespace history
