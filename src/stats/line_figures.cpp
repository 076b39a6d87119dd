#include "stats/line_figures.h"

namespace stats {

DerivedFigures deriveFigures(const LineTotals& totals) {
    DerivedFigures derived;
    derived.currentPerHour = perHour(totals.CurrentCount);
    if (totals.MinCount != LineTotals::kNoMinCount) derived.minPerHour = perHour(totals.MinCount);
    if (totals.MaxCount != LineTotals::kNoMaxCount) derived.maxPerHour = perHour(totals.MaxCount);
    derived.averagePerHour = averagePerHour(totals);
    return derived;
}

}  // namespace stats
