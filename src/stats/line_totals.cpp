#include "stats/line_totals.h"

#include <cmath>

#include "stats/wrapping_int32.h"

namespace stats {

namespace {

// Nearest whole number, a value halfway between two going to the even one (2.5 -> 2, 3.5 -> 4),
// without depending on the floating-point rounding mode in force.
long double RoundHalfToEven(long double value) {
    const long double below = std::floor(value);
    const long double fraction = value - below;  // exact
    if (fraction > 0.5L) return below + 1;
    if (fraction < 0.5L) return below;
    return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

}  // namespace

std::int32_t PerHour(std::int32_t count) { return WrappingTimes(count, 60); }

std::optional<std::int64_t> AveragePerHour(const LineTotals& totals) {
    if (totals.RecordCount == 0) return std::nullopt;
    const long double average = static_cast<long double>(totals.CountSum) * 60 /
                                static_cast<long double>(totals.RecordCount);
    return static_cast<std::int64_t>(RoundHalfToEven(average));
}

}  // namespace stats
