#include "web/texts.h"

#include <charconv>
#include <chrono>

#include "core/env.h"
#include "core/formats.h"
#include "core/minute_of_day.h"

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

std::string recordTimeText(const uchet::TimeOfDay& time) { return uchet::minuteText(uchet::minuteOfDay(time)); }

double unixSeconds(const uchet::LocalDateTime& instant) {
    const auto at = std::chrono::floor<std::chrono::seconds>(uchet::systemEnv().instantAt(instant));
    return static_cast<double>(at.time_since_epoch().count()) + instant.time.millisecond / 1000.0;
}

}  // namespace web
