#include "web/texts.h"

#include <charconv>
#include <ctime>

#include "core/formats.h"
#include "core/shown_text.h"

namespace web {

void AppendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendDouble(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendPadded(std::string& out, int value, int width) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    for (auto length = result.ptr - buffer; length < width; ++length) out.push_back('0');
    out.append(buffer, result.ptr);
}

std::string RecordDateText(const uchet::CalendarDate& date) { return uchet::boardFormats().dateText(date); }

std::string RecordTimeText(const uchet::TimeOfDay& time) {
    std::string text;
    AppendPadded(text, time.hour, 2);
    text.push_back(':');
    AppendPadded(text, time.minute, 2);
    return text;
}

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                out.push_back('\\');
                out.push_back(static_cast<char>(c));
            } else if (c == '\n') {
                out.append("\\n");
            } else if (c < 0x20 || c == 0x7F) {
                out.append("\\u00");
                uchet::appendHexDigits(out, c);
            } else {
                out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        // A whole multi-byte sequence is copied; anything else is replaced.
        std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (whole) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    out.push_back('"');
}

double UnixSeconds(const uchet::LocalDateTime& instant) {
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
