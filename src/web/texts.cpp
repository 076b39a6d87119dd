#include "web/texts.h"

#include <charconv>
#include <ctime>

#include "core/formats.h"

namespace web {

void appendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendDouble(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendPadded(std::string& out, int value, int width) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (auto length = result.ptr - buffer; length < width; ++length) out.push_back('0');
    out.append(buffer, result.ptr);
}

std::string recordDateText(const uchet::CalendarDate& date) { return uchet::boardFormats().dateText(date); }

std::string recordTimeText(const uchet::TimeOfDay& time) {
    std::string text;
    appendPadded(text, time.hour, 2);
    text.push_back(':');
    appendPadded(text, time.minute, 2);
    return text;
}

double unixSeconds(const uchet::LocalDateTime& instant) {
    std::tm local{};
    local.tm_year = instant.date.year - 1900;
    local.tm_mon = instant.date.month - 1;
    local.tm_mday = instant.date.day;
    local.tm_hour = instant.time.hour;
    local.tm_min = instant.time.minute;
    local.tm_sec = instant.time.second;
    local.tm_isdst = -1;  // the zone's rule for that day
    return static_cast<double>(std::mktime(&local)) + instant.time.millisecond / 1000.0;
}

}  // namespace web
