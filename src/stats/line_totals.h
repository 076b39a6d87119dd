#pragma once

#include <cstdint>
#include <optional>

#include "core/calendar.h"

namespace stats {

// The accumulators of one line during one pass; fresh for each line in each pass.
struct LineTotals {
    static constexpr std::int32_t kNoMinCount = 1000000;
    static constexpr std::int32_t kNoMaxCount = -1;

    std::int32_t Packs = 0;
    double Decalitres = 0;
    std::int32_t WorkMinutes = 0;
    std::int32_t IdleMinutes = 0;
    double PayableSum = 0;
    double LostProfit = 0;
    std::int32_t CurrentCount = 0;  // COUNT of the last record walked of the latest date
    uchet::CalendarDate LatestDate{1900, 1, 1};
    std::int32_t MinCount = kNoMinCount;  // least non-zero COUNT
    std::int32_t MaxCount = kNoMaxCount;
    double CountSum = 0;
    std::int32_t RecordCount = 0;
};

// Packs per hour: a minute's count times 60, as a 32-bit product that wraps.
std::int32_t perHour(std::int32_t count);

// Average packs per hour, CountSum × 60 / RecordCount in extended precision rounded half to
// even; nullopt when no record was added.
std::optional<std::int64_t> averagePerHour(const LineTotals& totals);

}  // namespace stats
