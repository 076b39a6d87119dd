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

std::optional<std::int64_t> derivedRate(const DerivedFigures& derived, Figure figure) {
    switch (figure) {
        case Figure::Current: return derived.currentPerHour;
        case Figure::Minimum: return derived.minPerHour;
        case Figure::Maximum: return derived.maxPerHour;
        case Figure::Average: return derived.averagePerHour;
        default: return std::nullopt;
    }
}

}  // namespace stats
