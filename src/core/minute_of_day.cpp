#include "core/minute_of_day.h"

namespace uchet {
namespace {

// One or two decimal digits at the start of `text`, taken off it; -1 when there is none.
int takeDigits(std::string_view& text) {
    int value = -1;
    std::size_t taken = 0;
    while (taken < 2 && taken < text.size() && text[taken] >= '0' && text[taken] <= '9') {
        value = (value < 0 ? 0 : value * 10) + (text[taken] - '0');
        ++taken;
    }
    text.remove_prefix(taken);
    return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string minuteText(int minute) {
    const int hour = minute / 60, rest = minute % 60;
    return {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
            static_cast<char>('0' + rest / 10), static_cast<char>('0' + rest % 10)};
}

int recordMinuteOfDay(std::string_view text) {
    if (const int plain = minuteOfDay(text); plain >= 0) return plain;
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    const int hour = takeDigits(text);
    if (hour < 0 || hour > 23 || text.empty() || text.front() != ':') return -1;
    text.remove_prefix(1);
    const int minute = takeDigits(text);
    if (minute < 0 || minute > 59) return -1;
    if (!text.empty()) {
        if (text.front() != ':') return -1;
        text.remove_prefix(1);
        const int second = takeDigits(text);
        if (second < 0 || second > 59 || !text.empty()) return -1;
    }
    return hour * 60 + minute;
}

}  // namespace uchet
