/*
 * Turns a line's accumulated counts into packs-per-hour figures, leaving the minimum or maximum
 * empty while its total still holds the starting sentinel.
 */
#include "stats/line_figures.h"

namespace stats {

DerivedFigures DeriveFigures(const LineTotals& totals) {
    DerivedFigures derived;
    derived.CurrentPerHour = PerHour(totals.CurrentCount);
    if (totals.MinCount != LineTotals::kNoMinCount) derived.MinPerHour = PerHour(totals.MinCount);
    if (totals.MaxCount != LineTotals::kNoMaxCount) derived.MaxPerHour = PerHour(totals.MaxCount);
    derived.AveragePerHour = AveragePerHour(totals);
    return derived;
}

}  // namespace stats
