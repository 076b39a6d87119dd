#include "history/timeline.h"
#include "history/product_breakdown.h"

#include <algorithm>

#include "stats/add_record.h"
#include "stats/bottling_lines.h"
#include "stats/general_number_text.h"
#include "stats/two_decimal_text.h"

namespace history {

namespace {

constexpr int kMinutesPerDay = 24 * 60;

// Where a minute of a day falls in the window, or -1.
int CellOf(const ShiftHours& shift, bool dayBefore, int minute) {
    if (minute < 0) return -1;
    const int from = uchet::minuteOfDay(shift.FromText);
    if (dayBefore) return minute - from;  // the evening: From .. 23:59 of the day before
    return shift.overnight() ? kMinutesPerDay - from + minute : minute - from;
}

// The busiest record of a minute decides it: a count, else a changeover, else idle.
int Rank(MinuteClass c) {
    switch (c) {
        case MinuteClass::Working: return 3;
        case MinuteClass::Changeover: return 2;
        case MinuteClass::Idle: return 1;
        case MinuteClass::NoRecord:
        case MinuteClass::NotYet: break;
    }
    return 0;
}

MinuteClass ClassOf(const TakenMinute& m) {
    if (m.Kod == stats::kNoMinuteKod) return MinuteClass::Changeover;
    return m.Count != 0 ? MinuteClass::Working : MinuteClass::Idle;
}

}  // namespace

int ShiftDetail::cellCount() const {
    const int from = uchet::minuteOfDay(Shift.FromText), to = uchet::minuteOfDay(Shift.ToText);
    return Shift.overnight() ? kMinutesPerDay - from + to + 1 : to - from + 1;
}

uchet::CalendarDate ShiftDetail::cellDate(int cell) const {
    const int from = uchet::minuteOfDay(Shift.FromText);
    return Shift.overnight() && from + cell < kMinutesPerDay ? Date.addDays(-1) : Date;
}

std::string ShiftDetail::cellTime(int cell) const {
    return MinuteText((uchet::minuteOfDay(Shift.FromText) + cell) % kMinutesPerDay);
}

LineShiftDetail DetailOfLineShift(const ShiftRecords& records, uchet::CalendarDate day, const ShiftHours& shift,
                                  const stats::LineSpec& line, const refdata::ReferenceLists& lists,
                                  const ProductNames& names) {
    LineShiftDetail detail;
    detail.Figures = FiguresOfShift(records, day, line, lists);
    const ShiftDetail frame{day, shift, {}};
    const int cells = frame.cellCount();
    detail.Cells.assign(static_cast<std::size_t>(cells), MinuteClass::NoRecord);
    // Each cell's idle records, for the stops' lost profit.
    std::vector<std::vector<TakenMinute>> idle(static_cast<std::size_t>(cells));

    // In time order: the evening before (overnight), then the day itself.
    const auto visit = [&](const std::vector<TakenMinute>& minutes, bool dayBefore) {
        for (const TakenMinute& m : minutes) {
            auto product = std::find_if(detail.Products.begin(), detail.Products.end(),
                                        [&](const ProductOutput& p) { return p.Kod == m.Kod; });
            if (product == detail.Products.end()) {
                detail.Products.push_back({m.Kod, productName(m.Kod, names), 0, 0});
                product = detail.Products.end() - 1;
            }
            product->Packs += m.Count;
            ++product->Minutes;

            const int cell = CellOf(shift, dayBefore, m.Minute);
            if (cell < 0 || cell >= cells) continue;
            auto& shown = detail.Cells[static_cast<std::size_t>(cell)];
            const MinuteClass c = ClassOf(m);
            if (Rank(c) > Rank(shown)) shown = c;
            if (c == MinuteClass::Idle) idle[static_cast<std::size_t>(cell)].push_back(m);
        }
    };
    visit(records.DayBefore, true);
    visit(records.OwnDay, false);

    // The stops' lost profit is the board's own sum over their idle records, in time order.
    DayProducts products(lists, day);
    for (int cell = 0; cell < cells;) {
        if (detail.Cells[static_cast<std::size_t>(cell)] != MinuteClass::Idle) {
            ++cell;
            continue;
        }
        Stop stop;
        stop.FirstCell = cell;
        stats::LineTotals totals;
        for (; cell < cells && detail.Cells[static_cast<std::size_t>(cell)] == MinuteClass::Idle; ++cell) {
            for (const TakenMinute& m : idle[static_cast<std::size_t>(cell)])
                stats::AddRecord(totals, stats::MinuteRecord{m.Count, m.Kod, frame.cellDate(cell)}, line, products.of(m.Kod));
        }
        stop.LastCell = cell - 1;
        stop.FromText = frame.cellTime(stop.FirstCell);
        stop.ToText = frame.cellTime(stop.LastCell);
        stop.Minutes = stop.LastCell - stop.FirstCell + 1;
        stop.LostProfit = totals.LostProfit;
        stop.LostProfitText = stats::TwoDecimalText(stats::GeneralNumberText(totals.LostProfit));
        detail.Stops.push_back(std::move(stop));
    }
    return detail;
}

int cellOfMoment(const ShiftDetail& detail, const uchet::LocalDateTime& now) {
    const int from = uchet::minuteOfDay(detail.Shift.FromText);
    const std::int64_t days = now.date.dayNumber() - detail.Date.dayNumber();
    // Minutes from the window's opening: on the day itself, or from the evening before.
    const std::int64_t opening = detail.Shift.overnight() ? from - kMinutesPerDay : from;
    const std::int64_t minutes = days * kMinutesPerDay + uchet::minuteOfDay(now.time) - opening;
    return static_cast<int>(std::clamp<std::int64_t>(minutes, -1, detail.cellCount()));
}

ShiftDetail ReadShiftDetail(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                            const ProductNames& names, uchet::CalendarDate day, const ShiftHours& shift,
                            const uchet::LocalDateTime& now) {
    ShiftDetail detail{day, shift, {}, false};
    const int nowCell = cellOfMoment(detail, now);
    detail.running = nowCell >= 0 && nowCell < detail.cellCount();
    const auto& lines = stats::LineSpecs();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<ShiftRecords> records(1);
        ScanLineShifts(directory, lines[i], shift, day, records);
        detail.Lines[i] = DetailOfLineShift(records[0], day, shift, lines[i], lists, names);
        // A minute still to come is not a minute the logger missed.
        auto& cells = detail.Lines[i].Cells;
        for (std::size_t c = static_cast<std::size_t>(std::max(0, nowCell + 1)); c < cells.size(); ++c)
            if (cells[c] == MinuteClass::NoRecord) cells[c] = MinuteClass::NotYet;
    }
    return detail;
}

}  // namespace history
