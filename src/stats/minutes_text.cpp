#include "stats/minutes_text.h"

#include <charconv>

namespace stats {

std::string MinutesText(std::int32_t minutes) {
    const std::int32_t hours = minutes / 60;
    const std::int32_t rest = minutes - 60 * hours;
    char text[32];
    char* end = text;
    // Each part at least two digits: a "0" in front of one below 10.
    const auto part = [&end](std::int32_t value) {
        if (value < 10) *end++ = '0';
        end = std::to_chars(end, end + 12, value).ptr;
    };
    part(hours);
    *end++ = ':';
    part(rest);
    return std::string(text, end);
}

}  // namespace stats
