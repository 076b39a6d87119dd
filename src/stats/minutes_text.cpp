#include "stats/minutes_text.h"

#include "stats/integer_text.h"

namespace stats {

namespace {
std::string twoDigitPart(std::int32_t part) { return (part < 10 ? "0" : "") + integerText(part); }
}  // namespace

std::string MinutesText(std::int32_t minutes) {
    const std::int32_t hours = minutes / 60;
    const std::int32_t rest = minutes - 60 * hours;
    return twoDigitPart(hours) + ":" + twoDigitPart(rest);
}

}  // namespace stats
