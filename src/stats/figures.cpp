#include "stats/figures.h"

namespace stats {

namespace {

using K = FigureKind;
using T = LineTotals;

constexpr std::array<FigureSpec, kFigureCount> kFigures = {{
    {Figure::Packs, K::Whole, "All", "Выпущено, упак", "Выпущено, упак", "packs", "packs", true, &T::Packs, nullptr,
     "uchet_line_packs", "Packs produced in the current shift window.", "", 1},
    {Figure::Decalitres, K::Money, "AllDal", "Выпущено, дал", "Выпущено, дал", "decalitres", "decalitres", true,
     nullptr, &T::Decalitres, "uchet_line_volume_litres", "Volume produced in the current shift window, in litres.",
     "litres", 10},
    {Figure::WorkTime, K::Minutes, "WorkTime", "Работа линии, ч:мин", "Работа линии, ч:мин", "the working time", "work",
     true, &T::WorkMinutes, nullptr, "uchet_line_working_seconds",
     "Working time (minutes with a count) in the current shift window, in seconds.", "seconds", 60},
    {Figure::IdleTime, K::Minutes, "Idle", "Простои, ч:мин", "Простои, ч:мин", "the idle time", "idle", true,
     &T::IdleMinutes, nullptr, "uchet_line_idle_seconds",
     "Idle time (minutes without a count) in the current shift window, in seconds.", "seconds", 60},
    {Figure::Payable, K::Money, "Price", "Сумма за оплату услуги, руб", "Сумма за оплату услуги, руб",
     "the sum payable", "payable", true, nullptr, &T::PayableSum, "uchet_line_payable_roubles",
     "Sum payable for the bottling service in the current shift window, in roubles.", "roubles", 1},
    {Figure::LostProfit, K::Money, "IdlePrice", "Упущенная выгода, руб", "Упущенная выгода, руб", "the lost profit",
     "lost_profit", true, nullptr, &T::LostProfit, "uchet_line_lost_profit_roubles",
     "Profit lost in the idle minutes at the line's nominal output, in roubles.", "roubles", 1},
    {Figure::Current, K::PerHour, "Current", "Текущая, упак/час", "", "the current rate", "", false, nullptr, nullptr,
     "uchet_line_current_packs_per_hour", "Packs per hour of the latest minute.", "", 1},
    {Figure::Minimum, K::PerHour, "Min", "Минимальная, упак/час", "", "the minimum rate", "", false, nullptr, nullptr,
     "uchet_line_minimum_packs_per_hour", "Packs per hour of the slowest minute that made anything (0 without one).",
     "", 1},
    {Figure::Maximum, K::PerHour, "Max", "Максимальная, упак/час", "", "the maximum rate", "", false, nullptr, nullptr,
     "uchet_line_maximum_packs_per_hour", "Packs per hour of the fastest minute (0 without one).", "", 1},
    {Figure::Average, K::PerHour, "Average", "Средняя, упак/час", "Средняя производительность, упак/час",
     "the average rate", "average_per_hour", false, nullptr, nullptr, "uchet_line_average_packs_per_hour",
     "Average packs per hour over the window's minutes.", "", 1},
}};

// Each row where its Figure says, so that figureSpec(figure) is its row.
constexpr bool inFigureOrder() {
    for (std::size_t i = 0; i < kFigures.size(); ++i)
        if (static_cast<std::size_t>(kFigures[i].figure) != i) return false;
    return true;
}
static_assert(inFigureOrder());

// A rate is never the sum of its rows' rates: a totals row takes it from the period's minutes.
constexpr bool noRateSummed() {
    for (const FigureSpec& described : kFigures)
        if (described.kind == FigureKind::PerHour && described.summed) return false;
    return true;
}
static_assert(noRateSummed());

// Each figure once in /metrics' order, so that none is left without its series.
constexpr bool eachFigureOnce(const std::array<Figure, kFigureCount>& order) {
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (order[i] == order[j]) return false;
    return true;
}
static_assert(eachFigureOnce(kMetricsFigures));

}  // namespace

const std::array<FigureSpec, kFigureCount>& figureSpecs() { return kFigures; }

}  // namespace stats
