#include "stats/line_totals.h"

#include "stats/extended.h"
#include "stats/wrapping_int32.h"

namespace stats {

std::int32_t perHour(std::int32_t count) { return wrappingTimes(count, 60); }

std::optional<std::int64_t> averagePerHour(const LineTotals& totals) {
    if (totals.RecordCount == 0) return std::nullopt;
    const Extended average = Extended(totals.CountSum) * Extended(60) / Extended(totals.RecordCount);
    return average.roundToInt64();
}

}  // namespace stats
