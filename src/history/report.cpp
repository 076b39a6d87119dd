#include "history/report.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "core/formats.h"
#include "core/minute_of_day.h"
#include "stats/bottling_lines.h"
#include "stats/line_totals.h"

namespace history {

namespace {

// One figure of a row cut; one that no statement can hold (the board's INF) is named with its
// line and day.
Hundredths cutFigure(double value, std::string_view figure, std::size_t line, uchet::CalendarDate day) {
    try {
        return cutHundredths(value);
    } catch (const std::range_error& e) {
        throw std::range_error(std::string(stats::lineSpecs()[line].LineCaption) + ", " +
                               uchet::boardFormats().dateText(day) + ", " + std::string(figure) + ": " + e.what());
    }
}

// A figure's value in a row, taken from the totals of the row's minutes as its descriptor says.
// A statement's rate is the one a period has: the average over its minutes.
FigureValue valueOf(const stats::FigureSpec& described, const stats::LineTotals& t, std::size_t line,
                    uchet::CalendarDate day) {
    FigureValue value;
    switch (described.kind) {
        case stats::FigureKind::Whole:
        case stats::FigureKind::Minutes: value.whole = t.*described.whole; break;
        case stats::FigureKind::Money:
            value.money = cutFigure(t.*described.amount, described.errorName, line, day);
            break;
        case stats::FigureKind::PerHour: value.perHour = stats::averagePerHour(t); break;
    }
    return value;
}

// A day's row: each statement figure taken from the shift's totals.
ReportRow dayRow(const ShiftFigures& figures, std::size_t line) {
    ReportRow row;
    row.date = figures.date;
    for (const stats::Figure figure : stats::kStatementFigures)
        row[figure] = valueOf(stats::figureSpec(figure), figures.totals, line, figures.date);
    row.texts = figures.texts;
    return row;
}

// Adds a day's totals into a period's, as far as the figures a totals row does not sum are
// taken from them: their own members, and the records and counts behind the average.
void addUnsummed(stats::LineTotals& period, const stats::LineTotals& t) {
    for (const stats::Figure figure : stats::kStatementFigures) {
        const stats::FigureSpec& described = stats::figureSpec(figure);
        if (described.summed) continue;
        if (described.whole) period.*described.whole += t.*described.whole;
        if (described.amount) period.*described.amount += t.*described.amount;
    }
    period.CountSum += t.CountSum;
    period.RecordCount += t.RecordCount;
}

// A totals row's figures that are not the sum of its rows, taken from its period's totals.
void takeUnsummed(ReportRow& sum, const stats::LineTotals& period, std::size_t line) {
    for (const stats::Figure figure : stats::kStatementFigures)
        if (const stats::FigureSpec& described = stats::figureSpec(figure); !described.summed)
            sum[figure] = valueOf(described, period, line, sum.date);
}

}  // namespace

void addSummed(ReportRow& sum, const ReportRow& row) {
    for (const stats::Figure figure : stats::kStatementFigures) {
        const stats::FigureSpec& described = stats::figureSpec(figure);
        if (!described.summed) continue;
        if (described.kind == stats::FigureKind::Money)
            sum[figure].money += row[figure].money;
        else
            sum[figure].whole += row[figure].whole;
    }
}

std::optional<HistoryRequest> begunDays(const HistoryRequest& request, const uchet::LocalDateTime& now) {
    // A day's window opens at From on the day itself, or on the day before for a night shift.
    const int nowMinute = uchet::minuteOfDay(now.time);
    const bool todaysBegun = request.shift.overnight() || nowMinute >= uchet::minuteOfDay(request.shift.fromText);
    const bool tomorrowsBegun = request.shift.overnight() && nowMinute >= uchet::minuteOfDay(request.shift.fromText);
    const uchet::CalendarDate lastBegun = now.date.addDays(tomorrowsBegun ? 1 : todaysBegun ? 0 : -1);
    if (lastBegun < request.firstDay) return std::nullopt;
    HistoryRequest begun = request;
    if (lastBegun < begun.lastDay) begun.lastDay = lastBegun;
    return begun;
}

bool shiftEnded(uchet::CalendarDate day, const ShiftHours& shift, const uchet::LocalDateTime& now) {
    if (now.date != day) return day < now.date;
    return uchet::minuteOfDay(now.time) > uchet::minuteOfDay(shift.toText);
}

ProductSums LineReport::totalsSums() const {
    using F = stats::Figure;
    return {totals[F::Packs].whole, totals[F::Decalitres].money, totals[F::Payable].money};
}

ProductSums LineReport::productsDifference() const {
    const ProductSums t = totalsSums();
    return {t.Packs - products.sum.Packs, t.decalitreHundredths + negated(products.sum.decalitreHundredths),
            t.payableHundredths + negated(products.sum.payableHundredths)};
}

bool Report::holdsRunningShift() const {
    return std::any_of(lines.begin(), lines.end(), [](const LineReport& line) { return !line.totals.complete; });
}

Report makeReport(const History& history, const HistoryRequest& request, const uchet::LocalDateTime& now,
                  const ProductNames& names) {
    Report report;
    report.request = request;
    report.made = now;
    for (std::size_t line = 0; line < history.size(); ++line) {
        LineReport& out = report.lines[line];
        out.line = line;
        stats::LineTotals period;                    // what the period's unsummed figures are taken from
        std::vector<stats::LineTotals> monthTotals;  // the same of each month
        // A row is a kilobyte: grown row by row, a year's would be copied ten times over into
        // fresh pages.
        out.days.reserve(history[line].size());
        for (const ShiftFigures& figures : history[line]) {
            ReportRow row = dayRow(figures, line);
            row.complete = shiftEnded(figures.date, request.shift, now);
            out.totals.complete = out.totals.complete && row.complete;
            addSummed(out.totals, row);
            addUnsummed(period, figures.totals);
            if (out.months.empty() || out.months.back().date.month != row.date.month ||
                out.months.back().date.year != row.date.year) {
                out.months.push_back(ReportRow{});
                out.months.back().date = {row.date.year, row.date.month, 1};
                monthTotals.emplace_back();
            }
            ReportRow& monthRow = out.months.back();
            monthRow.complete = monthRow.complete && row.complete;
            addSummed(monthRow, row);
            addUnsummed(monthTotals.back(), figures.totals);
            out.days.push_back(std::move(row));
        }
        takeUnsummed(out.totals, period, line);
        for (std::size_t m = 0; m < out.months.size(); ++m) takeUnsummed(out.months[m], monthTotals[m], line);
        if (out.months.size() < 2) out.months.clear();  // one month's subtotal is its totals
        out.products = breakDownProducts(history[line], names);
    }
    return report;
}

Report readReport(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                  const HistoryRequest& request, const uchet::LocalDateTime& now) {
    const std::optional<HistoryRequest> begun = begunDays(request, now);
    return makeReport(begun ? readHistoryAt(directory, lists, *begun, now) : History{}, request, now,
                      readProductNames(directory));
}

}  // namespace history
