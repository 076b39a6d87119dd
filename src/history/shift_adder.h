#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/calendar.h"
#include "core/clock.h"
#include "history/taken_minute.h"
#include "refdata/reference_lists.h"
#include "stats/add_record.h"
#include "stats/bottling_lines.h"
#include "stats/line_totals.h"

namespace history {

// One line's figures of one shift: what the board showed at the end of the shift's window.
struct ShiftFigures {
    uchet::CalendarDate Date;  // the day the shift ends on
    stats::LineTotals Totals;
    // The line's ten texts as the board writes them, in the order of its FigureLabels.
    std::array<std::string, 10> Texts;
};

// The reference values of the products of one day, each looked up once in a row of records
// of that product (records come in long runs of one product).
class DayProducts {
public:
    DayProducts(const refdata::ReferenceLists& lists, uchet::CalendarDate day);
    const stats::ProductValues& of(std::int32_t kod) {
        if (!known_ || kod != kod_) {
            values_ = stats::LookUpProduct(*lists_, kod, clock_);
            kod_ = kod;
            known_ = true;
        }
        return values_;
    }

private:
    const refdata::ReferenceLists* lists_;
    uchet::FixedClock clock_;  // the last instant of the day: the tariffs in force on it
    bool known_ = false;
    std::int32_t kod_ = 0;
    stats::ProductValues values_;
};

// Adds one line's shift up as the refresh pass does at the end of the window on its day, with
// the tariffs in force on that day. The caller hands the records in the pass's walk order: the
// day's own, then the day before's.
class ShiftAdder {
public:
    ShiftAdder(const stats::LineSpec& line, const refdata::ReferenceLists& lists, uchet::CalendarDate day);
    // With the tariffs in force on another day than the shift's.
    ShiftAdder(const stats::LineSpec& line, const refdata::ReferenceLists& lists, uchet::CalendarDate day,
               uchet::CalendarDate tariffDay);
    void addOwnDay(const TakenMinute& m) { add(m, day_); }
    void addDayBefore(const std::vector<TakenMinute>& minutes) {
        const uchet::CalendarDate before = day_.addDays(-1);
        for (const TakenMinute& m : minutes) add(m, before);
    }
    // The totals and the board's texts of them.
    ShiftFigures figures() const;

private:
    void add(const TakenMinute& m, uchet::CalendarDate date) {
        stats::AddRecord(totals_, stats::MinuteRecord{m.Count, m.Kod, date}, *line_, products_.of(m.Kod));
    }
    const stats::LineSpec* line_;
    uchet::CalendarDate day_;
    DayProducts products_;
    stats::LineTotals totals_;
};

}  // namespace history
