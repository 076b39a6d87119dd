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

// A day's row: each statement figure taken from the shift's totals as its descriptor says.
ReportRow dayRow(const ShiftFigures& figures, std::size_t line) {
    const stats::LineTotals& t = figures.totals;
    ReportRow row;
    row.date = figures.date;
    for (const stats::Figure figure : stats::kStatementFigures) {
        const stats::FigureSpec& described = stats::figureSpec(figure);
        const RowFigure& member = rowFigure(figure);
        if (member.whole) row.*member.whole = t.*described.whole;
        if (member.money) row.*member.money = cutFigure(t.*described.amount, described.errorName, line, figures.date);
        // A statement's rate is the one a period has: the average over its minutes.
        if (member.perHour) row.*member.perHour = stats::averagePerHour(t);
    }
    row.texts = figures.texts;
    return row;
}

}  // namespace

const RowFigure& rowFigure(stats::Figure figure) {
    using F = stats::Figure;
    static const RowFigure kPacks{&ReportRow::Packs}, kDecalitres{nullptr, &ReportRow::decalitreHundredths},
        kPayable{nullptr, &ReportRow::payableHundredths}, kWork{&ReportRow::WorkMinutes},
        kIdle{&ReportRow::IdleMinutes}, kLostProfit{nullptr, &ReportRow::lostProfitHundredths},
        kAverage{nullptr, nullptr, &ReportRow::averagePerHour}, kNone{};
    switch (figure) {
        case F::Packs: return kPacks;
        case F::Decalitres: return kDecalitres;
        case F::Payable: return kPayable;
        case F::WorkTime: return kWork;
        case F::IdleTime: return kIdle;
        case F::LostProfit: return kLostProfit;
        case F::Average: return kAverage;
        case F::Current:
        case F::Minimum:
        case F::Maximum: break;
    }
    return kNone;  // a figure no statement holds
}

void addSummed(ReportRow& sum, const ReportRow& row) {
    for (const stats::Figure figure : stats::kStatementFigures) {
        if (!stats::figureSpec(figure).summed) continue;
        const RowFigure& member = rowFigure(figure);
        if (member.whole) sum.*member.whole += row.*member.whole;
        if (member.money) sum.*member.money += row.*member.money;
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

ProductSums LineReport::productsDifference() const {
    return {totals.Packs - products.sum.Packs, totals.decalitreHundredths + negated(products.sum.decalitreHundredths),
            totals.payableHundredths + negated(products.sum.payableHundredths)};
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
        stats::LineTotals period;  // the minutes and packs behind the period's average
        stats::LineTotals month;   // the same of the month so far
        for (const ShiftFigures& figures : history[line]) {
            const stats::LineTotals& t = figures.totals;
            ReportRow row = dayRow(figures, line);
            row.complete = shiftEnded(figures.date, request.shift, now);
            out.totals.complete = out.totals.complete && row.complete;
            addSummed(out.totals, row);
            period.CountSum += t.CountSum;
            period.RecordCount += t.RecordCount;
            if (out.months.empty() || out.months.back().date.month != row.date.month ||
                out.months.back().date.year != row.date.year) {
                out.months.push_back(ReportRow{});
                out.months.back().date = {row.date.year, row.date.month, 1};
                month = {};
            }
            ReportRow& monthRow = out.months.back();
            monthRow.complete = monthRow.complete && row.complete;
            addSummed(monthRow, row);
            month.CountSum += t.CountSum;
            month.RecordCount += t.RecordCount;
            monthRow.averagePerHour = stats::averagePerHour(month);
            out.days.push_back(std::move(row));
        }
        if (out.months.size() < 2) out.months.clear();  // one month's subtotal is its totals
        out.totals.averagePerHour = stats::averagePerHour(period);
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
