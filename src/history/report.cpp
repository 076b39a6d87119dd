#include "history/report.h"

#include <algorithm>
#include <charconv>

#include "core/minute_of_day.h"
#include "stats/general_number_text.h"
#include "stats/line_totals.h"

namespace history {

namespace {

// The 15-digit general text with a "." point, which is what the board's cut works on.
const uchet::Formats& PointFormats() {
    static const uchet::Formats formats = [] {
        uchet::Formats f;
        f.decimalSeparator = '.';
        return f;
    }();
    return formats;
}

void Add(ReportRow& sum, const ReportRow& row) {
    sum.Packs += row.Packs;
    sum.DecalitreHundredths += row.DecalitreHundredths;
    sum.PayableHundredths += row.PayableHundredths;
    sum.WorkMinutes += row.WorkMinutes;
    sum.IdleMinutes += row.IdleMinutes;
    sum.LostProfitHundredths += row.LostProfitHundredths;
}

}  // namespace

std::int64_t CutHundredths(double value) {
    const std::string text = stats::GeneralNumberText(value, PointFormats());
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    // Digits and where the point stands among them, from "123.456" or "1.5E-5".
    std::string digits;
    int pointAt = 0;
    bool seenPoint = false;
    std::size_t i = 0;
    for (; i < rest.size() && rest[i] != 'E'; ++i) {
        if (rest[i] == '.') {
            seenPoint = true;
            continue;
        }
        digits.push_back(rest[i]);
        if (!seenPoint) ++pointAt;
    }
    if (i < rest.size()) {
        std::string_view exponent = rest.substr(i + 1);
        if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
        int shift = 0;
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), shift);
        pointAt += shift;
    }
    std::int64_t hundredths = 0;
    for (int k = 0; k < pointAt + 2; ++k) {
        const int digit = k >= 0 && k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)] - '0' : 0;
        hundredths = hundredths * 10 + digit;
    }
    return negative ? -hundredths : hundredths;
}

std::string HundredthsText(std::int64_t hundredths, char decimalSeparator) {
    const bool negative = hundredths < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
    std::string text = std::to_string(magnitude / 100);
    text += decimalSeparator;
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return negative ? "-" + text : text;
}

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

ProductSums LineReport::productsDifference() const {
    return {Totals.Packs - products.sum.Packs, Totals.DecalitreHundredths - products.sum.decalitreHundredths,
            Totals.PayableHundredths - products.sum.payableHundredths};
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
            row.DecalitreHundredths = CutHundredths(t.Decalitres);
            row.PayableHundredths = CutHundredths(t.PayableSum);
            row.WorkMinutes = t.WorkMinutes;
            row.IdleMinutes = t.IdleMinutes;
            row.LostProfitHundredths = CutHundredths(t.LostProfit);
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
    return MakeReport(begun ? ReadHistory(directory, lists, *begun) : History{}, request, now,
                      ReadProductNames(directory));
}

}  // namespace history
