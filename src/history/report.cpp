#include "history/report.h"

#include <algorithm>
#include <stdexcept>

#include "core/formats.h"
#include "core/minute_of_day.h"
#include "stats/bottling_lines.h"
#include "stats/line_totals.h"

namespace history {

namespace {

void Add(ReportRow& sum, const ReportRow& row) {
    sum.Packs += row.Packs;
    sum.DecalitreHundredths += row.DecalitreHundredths;
    sum.PayableHundredths += row.PayableHundredths;
    sum.WorkMinutes += row.WorkMinutes;
    sum.IdleMinutes += row.IdleMinutes;
    sum.LostProfitHundredths += row.LostProfitHundredths;
}

// One figure of a row cut; one that no statement can hold (the board's INF) is named with its
// line and day.
Hundredths cutFigure(double value, const char* figure, std::size_t line, uchet::CalendarDate day) {
    try {
        return CutHundredths(value);
    } catch (const std::range_error& e) {
        throw std::range_error(std::string(stats::LineSpecs()[line].LineCaption) + ", " +
                               uchet::boardFormats().dateText(day) + ", " + figure + ": " + e.what());
    }
}

}  // namespace

std::optional<HistoryRequest> BegunDays(const HistoryRequest& request, const uchet::LocalDateTime& now) {
    // A day's window opens at From on the day itself, or on the day before for a night shift.
    const int nowMinute = uchet::minuteOfDay(now.time);
    const bool todaysBegun = request.Shift.overnight() || nowMinute >= uchet::minuteOfDay(request.Shift.FromText);
    const bool tomorrowsBegun = request.Shift.overnight() && nowMinute >= uchet::minuteOfDay(request.Shift.FromText);
    const uchet::CalendarDate lastBegun = now.date.addDays(tomorrowsBegun ? 1 : todaysBegun ? 0 : -1);
    if (lastBegun < request.FirstDay) return std::nullopt;
    HistoryRequest begun = request;
    if (lastBegun < begun.LastDay) begun.LastDay = lastBegun;
    return begun;
}

bool ShiftEnded(uchet::CalendarDate day, const ShiftHours& shift, const uchet::LocalDateTime& now) {
    if (now.date != day) return day < now.date;
    return uchet::minuteOfDay(now.time) > uchet::minuteOfDay(shift.ToText);
}

namespace {
Hundredths negated(const Hundredths& h) { return Hundredths::fromDigits(!h.negative(), h.digits()); }
}  // namespace

ProductSums LineReport::productsDifference() const {
    return {Totals.Packs - products.sum.Packs, Totals.DecalitreHundredths + negated(products.sum.decalitreHundredths),
            Totals.PayableHundredths + negated(products.sum.payableHundredths)};
}

bool Report::holdsRunningShift() const {
    return std::any_of(Lines.begin(), Lines.end(), [](const LineReport& line) { return !line.Totals.Complete; });
}

Report MakeReport(const History& history, const HistoryRequest& request, const uchet::LocalDateTime& now,
                  const ProductNames& names) {
    Report report;
    report.Request = request;
    report.made = now;
    for (std::size_t line = 0; line < history.size(); ++line) {
        LineReport& out = report.Lines[line];
        out.Line = line;
        stats::LineTotals period;  // the minutes and packs behind the period's average
        for (const ShiftFigures& figures : history[line]) {
            const stats::LineTotals& t = figures.Totals;
            ReportRow row;
            row.Date = figures.Date;
            row.Packs = t.Packs;
            row.DecalitreHundredths = cutFigure(t.Decalitres, "decalitres", line, figures.Date);
            row.PayableHundredths = cutFigure(t.PayableSum, "the sum payable", line, figures.Date);
            row.WorkMinutes = t.WorkMinutes;
            row.IdleMinutes = t.IdleMinutes;
            row.LostProfitHundredths = cutFigure(t.LostProfit, "the lost profit", line, figures.Date);
            row.AveragePerHour = stats::AveragePerHour(t);
            row.Texts = figures.Texts;
            row.Complete = ShiftEnded(figures.Date, request.Shift, now);
            out.Totals.Complete = out.Totals.Complete && row.Complete;
            Add(out.Totals, row);
            period.CountSum += t.CountSum;
            period.RecordCount += t.RecordCount;
            out.Days.push_back(std::move(row));
        }
        out.Totals.AveragePerHour = stats::AveragePerHour(period);
        out.products = breakDownProducts(history[line], names);
    }
    return report;
}

Report ReadReport(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                  const HistoryRequest& request, const uchet::LocalDateTime& now) {
    const std::optional<HistoryRequest> begun = BegunDays(request, now);
    return MakeReport(begun ? readHistoryAt(directory, lists, *begun, now) : History{}, request, now,
                      ReadProductNames(directory));
}

}  // namespace history
