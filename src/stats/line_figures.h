#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/calendar.h"
#include "stats/figures.h"
#include "stats/line_totals.h"

namespace stats {

// The packs-per-hour figures worked out from a line's totals, before they become texts.
struct DerivedFigures {
    std::int32_t currentPerHour = 0;
    std::optional<std::int32_t> minPerHour;      // none when no minute made anything
    std::optional<std::int32_t> maxPerHour;      // none when no record was added
    std::optional<std::int64_t> averagePerHour;  // none when no record was added
};

DerivedFigures deriveFigures(const LineTotals& totals);
// The derived rate a per-hour figure (FigureKind::PerHour) is; none for a rate without its minute
// or records, and for a figure that is no rate.
std::optional<std::int64_t> derivedRate(const DerivedFigures& derived, Figure figure);

// The latest record of the window by DATE, then by TIME text in the window's own byte order.
struct LastRecord {
    uchet::CalendarDate date;
    std::string timeText;
};

// Everything a pass worked out for one line: the exact values behind its figures' texts.
struct LineFigures {
    LineTotals totals;
    DerivedFigures derived;
    std::optional<LastRecord> last;  // none when the window held no record
};

}  // namespace stats
