#include "history/shift_figures.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <tuple>

#include "core/minute_of_day.h"
#include "stats/refresh_pass.h"
#include "stats/show_line_figures.h"

namespace history {

namespace {

// Keeps a line's texts in the order they are written.
class TextsSink final : public stats::LabelSink {
public:
    explicit TextsSink(std::array<std::string, stats::kFigureCount>& texts) : texts_(texts) {}
    void setLabelText(std::string_view, std::string_view text) override {
        if (next_ < texts_.size()) texts_[next_++] = std::string(text);
    }

private:
    std::array<std::string, stats::kFigureCount>& texts_;
    std::size_t next_ = 0;
};

}  // namespace

DayProducts::DayProducts(const refdata::ReferenceLists& lists, uchet::CalendarDate day)
    : lists_(&lists), day_(day), clock_(uchet::LocalDateTime{day, {23, 59, 59, 999}}) {}

ShiftAdder::ShiftAdder(const stats::LineSpec& line, const refdata::ReferenceLists& lists, uchet::CalendarDate day)
    : ShiftAdder(line, lists, day, day) {}

ShiftAdder::ShiftAdder(const stats::LineSpec& line, const refdata::ReferenceLists& lists, uchet::CalendarDate day,
                       uchet::CalendarDate tariffDay)
    : line_(&line), day_(day), dayBefore_(day.addDays(-1)), products_(lists, tariffDay) {}

std::size_t ShiftAdder::productIndex(std::int32_t kod) {
    for (std::size_t i = 0; i < packs_.size(); ++i)
        if (packs_[i].kod == kod) return i;
    packs_.push_back({kod, 0, products_.of(kod)});
    return packs_.size() - 1;
}

namespace {

// Every member of the totals, the doubles by their bits. The structured binding names each
// member, so one added to LineTotals stops this from compiling until it is compared too (a
// member left out would let two reads that disagree pass as the same).
auto comparableTotals(const stats::LineTotals& t) {
    const auto& [packs, decalitres, work, idle, payable, lostProfit, current, latest, minCount, maxCount, countSum,
                 records] = t;
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return std::tuple(packs, bits(decalitres), work, idle, bits(payable), bits(lostProfit), current, latest, minCount,
                      maxCount, bits(countSum), records);
}

}  // namespace

bool ShiftAdder::sameFigures(const ShiftAdder& other) const {
    return comparableTotals(totals_) == comparableTotals(other.totals_) &&
           std::equal(packs_.begin(), packs_.end(), other.packs_.begin(), other.packs_.end(),
                      [](const KodPacks& x, const KodPacks& y) { return x.kod == y.kod && x.packs == y.packs; });
}

ShiftFigures ShiftAdder::figures() const {
    ShiftFigures figures;
    figures.date = day_;
    figures.totals = totals_;
    figures.products.reserve(packs_.size());
    for (const KodPacks& counted : packs_) {
        const stats::ProductValues& values = counted.values;
        ProductPacks& product = figures.products.emplace_back();
        product.kod = counted.kod;
        product.Packs = counted.packs;
        product.volum = values.Volum;
        product.tarif = values.Tarif;
        if (const refdata::TTarif* row = products_.tarifRow(counted.kod)) product.tarifStart = row->BegDat;
    }
    TextsSink sink(figures.texts);
    stats::ShowLineFigures(figures.totals, *line_, sink);
    return figures;
}

ShiftFigures figuresOfShift(const ShiftRecords& records, uchet::CalendarDate day, const stats::LineSpec& line,
                            const refdata::ReferenceLists& lists) {
    return figuresOfShift(records, day, line, lists, day);
}

ShiftFigures figuresOfShift(const ShiftRecords& records, uchet::CalendarDate day, const stats::LineSpec& line,
                            const refdata::ReferenceLists& lists, uchet::CalendarDate tariffDay) {
    ShiftAdder adder(line, lists, day, tariffDay);
    for (const TakenMinute& m : records.ownDay) adder.addOwnDay(m);
    adder.addDayBefore(records.dayBefore);
    return adder.figures();
}

bool inEveningPart(uchet::CalendarDate day, const ShiftHours& shift,
                   const std::optional<uchet::LocalDateTime>& moment) {
    return moment && shift.overnight() && moment->date.addDays(1) == day &&
           uchet::minuteOfDay(moment->time) >= uchet::minuteOfDay(shift.fromText);
}

uchet::CalendarDate tariffDayAt(uchet::CalendarDate day, const ShiftHours& shift,
                                const std::optional<uchet::LocalDateTime>& moment) {
    return inEveningPart(day, shift, moment) ? moment->date : day;
}

uchet::CalendarDate takeShiftAsShownAt(ShiftRecords& records, uchet::CalendarDate day, const ShiftHours& shift,
                                       const std::optional<uchet::LocalDateTime>& moment) {
    if (!inEveningPart(day, shift, moment)) return day;
    // The evening's records from the table of the evening's year, as its pass reads them.
    const std::size_t own = day.year == moment->date.year ? 0 : records.dayBeforeFromOwnYear;
    records.ownDay.clear();
    records.dayBefore.erase(records.dayBefore.begin(), records.dayBefore.begin() + static_cast<std::ptrdiff_t>(own));
    records.dayBeforeFromOwnYear = 0;
    return moment->date;
}

}  // namespace history
