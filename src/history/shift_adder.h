#pragma once

#include <array>
#include <optional>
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

// One product's packs in one shift, with the reference values its records were added up with:
// what a statement needs to show how the sum payable came about.
struct ProductPacks {
    std::int32_t kod = 0;
    std::int64_t Packs = 0;
    std::optional<double> volum;  // none when Volum.dbf has no row for the code
    double tarif = 0;             // 0 when no tariff row had started
    // The row of Tarif.DBF the tariff came from (its BEGDAT text, "" when blank); none when
    // no row had started.
    std::optional<std::string> tarifStart;
};

// One line's figures of one shift: what the board showed at the end of the shift's window.
struct ShiftFigures {
    uchet::CalendarDate date;  // the day the shift ends on
    stats::LineTotals totals;
    // The line's texts as the board writes them, in the order of its FigureLabels.
    std::array<std::string, stats::kFigureCount> texts;
    std::vector<ProductPacks> products;  // in the order first met
};

// The reference values of the products of one day, each looked up once in a row of records
// of that product (records come in long runs of one product).
class DayProducts {
public:
    DayProducts(const refdata::ReferenceLists& lists, uchet::CalendarDate day);
    const stats::ProductValues& of(std::int32_t kod) {
        if (!known_ || kod != kod_) {
            values_ = stats::lookUpProduct(*lists_, kod, clock_);
            kod_ = kod;
            known_ = true;
        }
        return values_;
    }
    // The tariff's row in force on the day; nullptr when none has started.
    const refdata::TTarif* tarifRow(std::int32_t kod) const { return lists_->tarifs.rowInForce(kod, day_); }

private:
    const refdata::ReferenceLists* lists_;
    uchet::CalendarDate day_;
    uchet::FixedClock clock_;  // the last instant of the day: the tariffs in force on it
    bool known_ = false;
    std::int32_t kod_ = 0;
    stats::ProductValues values_;
};

// Adds one line's shift up as the refresh pass does at the end of the window on its day, with
// the tariffs in force on that day. The caller hands the records in the pass's walk order: the
// day's own, then the day before's. Each record is added as it comes, its product's packs
// counted with it for the statement's breakdown (products in the order first met).
class ShiftAdder {
public:
    ShiftAdder(const stats::LineSpec& line, const refdata::ReferenceLists& lists, uchet::CalendarDate day);
    // With the tariffs in force on another day than the shift's.
    ShiftAdder(const stats::LineSpec& line, const refdata::ReferenceLists& lists, uchet::CalendarDate day,
               uchet::CalendarDate tariffDay);
    void addOwnDay(const TakenMinute& m) { add(m, day_); }
    void addDayBefore(const TakenMinute& m) { add(m, dayBefore_); }
    void addDayBefore(const std::vector<TakenMinute>& minutes) {
        for (const TakenMinute& m : minutes) add(m, dayBefore_);
    }
    // The totals and the board's texts of them.
    ShiftFigures figures() const;
    // Whether both hold the same figures to the last bit (a table read twice must give them).
    bool sameFigures(const ShiftAdder& other) const;

private:
    void add(const TakenMinute& m, uchet::CalendarDate date) {
        stats::AddRecord(totals_, stats::MinuteRecord{m.count, m.Kod, date}, *line_, products_.of(m.Kod));
        // Records come in long runs of one product: the last one's place is tried first.
        if (last_ >= packs_.size() || packs_[last_].kod != m.Kod) last_ = productIndex(m.Kod);
        packs_[last_].packs += m.count;
    }
    std::size_t productIndex(std::int32_t kod);

    // A product's packs as they are counted, with the reference values its records are added
    // with (those of the shift's tariff day), kept for figures().
    struct KodPacks {
        std::int32_t kod;
        std::int64_t packs;
        stats::ProductValues values;
    };

    const stats::LineSpec* line_;
    uchet::CalendarDate day_;
    uchet::CalendarDate dayBefore_;
    DayProducts products_;
    stats::LineTotals totals_;
    std::vector<KodPacks> packs_;  // in the order first met
    std::size_t last_ = 0;
};

}  // namespace history
