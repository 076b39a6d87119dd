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
int cellOf(const ShiftHours& shift, bool dayBefore, int minute) {
    if (minute < 0) return -1;
    const int from = uchet::minuteOfDay(shift.fromText);
    if (dayBefore) return minute - from;  // the evening: From .. 23:59 of the day before
    return shift.overnight() ? kMinutesPerDay - from + minute : minute - from;
}

// The busiest record of a minute decides it: a count, else a changeover, else idle.
int rank(MinuteClass c) {
    switch (c) {
        case MinuteClass::Working: return 3;
        case MinuteClass::Changeover: return 2;
        case MinuteClass::Idle: return 1;
        case MinuteClass::NoRecord:
        case MinuteClass::NotYet: break;
    }
    return 0;
}

MinuteClass classOf(const TakenMinute& m) {
    if (m.Kod == stats::kNoMinuteKod) return MinuteClass::Changeover;
    return m.count != 0 ? MinuteClass::Working : MinuteClass::Idle;
}

}  // namespace

int ShiftDetail::cellCount() const {
    const int from = uchet::minuteOfDay(shift.fromText), to = uchet::minuteOfDay(shift.toText);
    return shift.overnight() ? kMinutesPerDay - from + to + 1 : to - from + 1;
}

uchet::CalendarDate ShiftDetail::cellDate(int cell) const {
    const int from = uchet::minuteOfDay(shift.fromText);
    return shift.overnight() && from + cell < kMinutesPerDay ? date.addDays(-1) : date;
}

std::string ShiftDetail::cellTime(int cell) const {
    return minuteText((uchet::minuteOfDay(shift.fromText) + cell) % kMinutesPerDay);
}

LineShiftDetail detailOfLineShift(const ShiftRecords& records, uchet::CalendarDate day, const ShiftHours& shift,
                                  const stats::LineSpec& line, const refdata::ReferenceLists& lists,
                                  const ProductNames& names, uchet::CalendarDate tariffDay) {
    LineShiftDetail detail;
    detail.figures = figuresOfShift(records, day, line, lists, tariffDay);
    const ShiftDetail frame{day, shift, {}};
    const int cells = frame.cellCount();
    detail.cells.assign(static_cast<std::size_t>(cells), MinuteClass::NoRecord);
    // Each cell's idle records, for the stops' lost profit.
    std::vector<std::vector<TakenMinute>> idle(static_cast<std::size_t>(cells));

    // In time order: the evening before (overnight), then the day itself.
    const auto visit = [&](const std::vector<TakenMinute>& minutes, bool dayBefore) {
        for (const TakenMinute& m : minutes) {
            auto product = std::find_if(detail.products.begin(), detail.products.end(),
                                        [&](const ProductOutput& p) { return p.Kod == m.Kod; });
            if (product == detail.products.end()) {
                detail.products.push_back({m.Kod, productName(m.Kod, names), 0, 0});
                product = detail.products.end() - 1;
            }
            product->Packs += m.count;
            ++product->minutes;

            const int cell = cellOf(shift, dayBefore, m.minute);
            if (cell < 0 || cell >= cells) {
                if (classOf(m) == MinuteClass::Idle) ++detail.idleOutsideStops;
                continue;
            }
            auto& shown = detail.cells[static_cast<std::size_t>(cell)];
            const MinuteClass c = classOf(m);
            if (rank(c) > rank(shown)) shown = c;
            if (c == MinuteClass::Idle) idle[static_cast<std::size_t>(cell)].push_back(m);
        }
    };
    visit(records.dayBefore, true);
    visit(records.ownDay, false);
    for (int cell = 0; cell < cells; ++cell) {
        if (detail.cells[static_cast<std::size_t>(cell)] != MinuteClass::Idle)
            detail.idleOutsideStops += static_cast<int>(idle[static_cast<std::size_t>(cell)].size());
    }

    // The stops' lost profit is the board's own sum over their idle records, in time order.
    DayProducts products(lists, tariffDay);
    for (int cell = 0; cell < cells;) {
        if (detail.cells[static_cast<std::size_t>(cell)] != MinuteClass::Idle) {
            ++cell;
            continue;
        }
        Stop stop;
        stop.firstCell = cell;
        stats::LineTotals totals;
        for (; cell < cells && detail.cells[static_cast<std::size_t>(cell)] == MinuteClass::Idle; ++cell) {
            for (const TakenMinute& m : idle[static_cast<std::size_t>(cell)])
                stats::AddRecord(totals, stats::MinuteRecord{m.count, m.Kod, frame.cellDate(cell)}, line,
                                 products.of(m.Kod));
        }
        stop.lastCell = cell - 1;
        stop.fromText = frame.cellTime(stop.firstCell);
        stop.toText = frame.cellTime(stop.lastCell);
        stop.minutes = stop.lastCell - stop.firstCell + 1;
        stop.LostProfit = totals.LostProfit;
        stop.lostProfitText = stats::TwoDecimalText(stats::generalNumberText(totals.LostProfit));
        detail.stops.push_back(std::move(stop));
    }
    return detail;
}

int cellOfMoment(const ShiftDetail& detail, const uchet::LocalDateTime& now) {
    const int from = uchet::minuteOfDay(detail.shift.fromText);
    const std::int64_t days = now.date.dayNumber() - detail.date.dayNumber();
    // Minutes from the window's opening: on the day itself, or from the evening before.
    const std::int64_t opening = detail.shift.overnight() ? from - kMinutesPerDay : from;
    const std::int64_t minutes = days * kMinutesPerDay + uchet::minuteOfDay(now.time) - opening;
    return static_cast<int>(std::clamp<std::int64_t>(minutes, -1, detail.cellCount()));
}

ShiftDetail readShiftDetail(const std::filesystem::path& directory, const refdata::ReferenceLists& lists,
                            const ProductNames& names, uchet::CalendarDate day, const ShiftHours& shift,
                            const uchet::LocalDateTime& now) {
    ShiftDetail detail{day, shift, {}, false};
    const int nowCell = cellOfMoment(detail, now);
    detail.running = nowCell >= 0 && nowCell < detail.cellCount();
    const auto& lines = stats::lineSpecs();
    // In the evening part only the evening's table is read: on 1 January the new year's may not
    // be there yet, and the board's pass of that evening does not need it either.
    const std::optional<uchet::CalendarDate> eveningOnly =
        inEveningPart(day, shift, now) ? std::optional(day) : std::nullopt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<ShiftRecords> records(1);
        scanLineShifts(directory, lines[i], shift, day, records, {}, eveningOnly);
        const uchet::CalendarDate tariffDay = takeShiftAsShownAt(records[0], day, shift, now);
        detail.lines[i] = detailOfLineShift(records[0], day, shift, lines[i], lists, names, tariffDay);
        // A minute still to come is not a minute the logger missed.
        auto& cells = detail.lines[i].cells;
        for (std::size_t c = static_cast<std::size_t>(std::max(0, nowCell + 1)); c < cells.size(); ++c)
            if (cells[c] == MinuteClass::NoRecord) cells[c] = MinuteClass::NotYet;
    }
    return detail;
}

}  // namespace history
