#include "core/formats.h"

#include "core/conversion_error.h"
#include "core/shown_text.h"

namespace uchet {

namespace {

// Writes just the last two digits of a value that must not be negative. dateText() therefore
// writes a year in two halves: 2026 as 20 and 26.
void appendTwoDigits(std::string& out, int value) {
    out.push_back(static_cast<char>('0' + value / 10 % 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

// Removes only the blank character; a tab stays and makes the reading fail.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Reads 1..maxDigits decimal digits from the front of text.
std::optional<int> takeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
    // Stops at maxDigits even if more digits follow: from "123." with a maximum of 2 it takes 12,
    // and the caller then finds "3" where the separator should be. The small maximum also keeps
    // the value from overflowing.
    std::size_t n = 0;
    int value = 0;
    while (n < text.size() && n < maxDigits && text[n] >= '0' && text[n] <= '9') {
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    // On failure the text is left as it was.
    if (n < minDigits) return std::nullopt;
    text.remove_prefix(n);
    return value;
}

// Removes the character only if it matches, so it can also test for an optional part.
bool takeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::string Formats::dateText(CalendarDate date) const {
    std::string out;
    out.reserve(10);
    appendTwoDigits(out, date.day);
    out.push_back(dateSeparator);
    appendTwoDigits(out, date.month);
    out.push_back(dateSeparator);
    appendTwoDigits(out, date.year / 100);
    appendTwoDigits(out, date.year % 100);
    return out;
}

std::string Formats::longTimeText(TimeOfDay time) const {
    std::string out;
    // Only the hour goes without its leading zero: "9:05:04", but "10:05:04".
    if (time.hour >= 10) out.push_back(static_cast<char>('0' + time.hour / 10 % 10));
    out.push_back(static_cast<char>('0' + time.hour % 10));
    out.push_back(timeSeparator);
    appendTwoDigits(out, time.minute);
    out.push_back(timeSeparator);
    appendTwoDigits(out, time.second);
    return out;
}

std::optional<CalendarDate> Formats::readDate(std::string_view text) const {
    text = trimBlanks(text);
    const auto day = takeNumber(text, 1, 2);
    if (!day || !takeChar(text, dateSeparator)) return std::nullopt;
    const auto month = takeNumber(text, 1, 2);
    if (!month || !takeChar(text, dateSeparator)) return std::nullopt;
    // Exactly four digits: "5.1.26" is refused here, and "5.1.20261" by the leftover digit below.
    const auto year = takeNumber(text, 4, 4);
    if (!year || !text.empty()) return std::nullopt;
    if (!CalendarDate::isValid(*year, *month, *day)) return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

CalendarDate Formats::toDate(std::string_view text) const {
    if (auto date = readDate(text)) return *date;
    // readDate() trimmed its own copy of the view, so the message shows the text as it was given.
    throw ConversionError("'" + shownText(text) + "' is not a valid date");
}

std::optional<TimeOfDay> Formats::readTime(std::string_view text) const {
    text = trimBlanks(text);
    const auto hour = takeNumber(text, 1, 2);
    if (!hour || !takeChar(text, timeSeparator)) return std::nullopt;
    const auto minute = takeNumber(text, 2, 2);
    if (!minute) return std::nullopt;
    // Seconds may be left out: "8:05" gives 8:05:00. Once the second separator is there, two
    // digits must follow, so "8:05:" is refused.
    int second = 0;
    if (takeChar(text, timeSeparator)) {
        const auto s = takeNumber(text, 2, 2);
        if (!s) return std::nullopt;
        second = *s;
    }
    if (!text.empty() || !TimeOfDay::isValid(*hour, *minute, second, 0)) return std::nullopt;
    return TimeOfDay{*hour, *minute, second, 0};
}

TimeOfDay Formats::toTime(std::string_view text) const {
    if (auto time = readTime(text)) return *time;
    throw ConversionError("'" + shownText(text) + "' is not a valid time");
}

const Formats& boardFormats() {
    static const Formats kFormats;
    return kFormats;
}

}  // namespace uchet
