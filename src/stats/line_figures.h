#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/calendar.h"
#include "stats/line_totals.h"

namespace stats {

// The packs-per-hour figures worked out from a line's totals, before they become texts.
struct DerivedFigures {
    std::int32_t CurrentPerHour = 0;
    std::optional<std::int32_t> MinPerHour;      // none when no minute made anything
    std::optional<std::int32_t> MaxPerHour;      // none when no record was added
    std::optional<std::int64_t> AveragePerHour;  // none when no record was added
};

DerivedFigures DeriveFigures(const LineTotals& totals);

// The latest record of the window by DATE, then by TIME text in the window's own byte order.
struct LastRecord {
    uchet::CalendarDate Date;
    std::string TimeText;
};

// Everything a pass worked out for one line: the exact values behind its ten texts.
struct LineFigures {
    LineTotals Totals;
    DerivedFigures Derived;
    std::optional<LastRecord> Last;  // none when the window held no record
};

}  // namespace stats
