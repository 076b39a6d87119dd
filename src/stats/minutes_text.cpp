/*
 * Formats a count of minutes as hours and minutes.
 */
#include "stats/minutes_text.h"

#include "stats/integer_text.h"

namespace stats {

namespace {
std::string TwoDigitPart(std::int32_t part) { return (part < 10 ? "0" : "") + IntegerText(part); }
}  // namespace

std::string MinutesText(std::int32_t minutes) {
    const std::int32_t hours = minutes / 60;
    // What the whole hours leave over: 125 minutes give 2 hours and 5, so "02:05".
    const std::int32_t rest = minutes - 60 * hours;
    return TwoDigitPart(hours) + ":" + TwoDigitPart(rest);
}

}  // namespace stats
