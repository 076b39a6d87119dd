#include "refdata/reference_lists.h"

#include <algorithm>
#include <limits>

namespace refdata {

void Volums::append(const TVolum& row) {
    rows_.push_back(row);
    firstVolum_.try_emplace(row.Kod, row.Volum);  // a later duplicate never wins
}

void Volums::clear() {
    rows_.clear();
    firstVolum_.clear();
}

std::size_t Volums::count() const { return rows_.size(); }
const std::vector<TVolum>& Volums::rows() const { return rows_; }

std::optional<double> Volums::find(std::int32_t kod) const {
    const auto it = firstVolum_.find(kod);
    if (it == firstVolum_.end()) return std::nullopt;
    return it->second;
}

namespace {
// A blank start date has always started.
constexpr std::int64_t kAlwaysStarted = std::numeric_limits<std::int64_t>::min();
}  // namespace

void Tarifs::append(const TTarif& row) {
    rows_.push_back(row);
    std::int64_t startDay = kAlwaysStarted;
    if (!row.BegDat.empty()) {
        const auto start = uchet::boardFormats().readDate(row.BegDat);
        // A start that is no date at all never comes: the row never applies.
        if (!start) return;
        startDay = start->dayNumber();
    }
    // The new row stands last in the list, so it beats every row that has started by its own
    // start day: it becomes the answer from its place in the start-day order onwards.
    CodeTarifs& code = byCode_[row.Kod];
    const auto at = std::upper_bound(code.startDays.begin(), code.startDays.end(), startDay);
    const auto index = at - code.startDays.begin();
    code.startDays.insert(at, startDay);
    const std::size_t newRow = rows_.size() - 1;
    code.bestRow.insert(code.bestRow.begin() + index, newRow);
    std::fill(code.bestRow.begin() + index, code.bestRow.end(), newRow);
}

void Tarifs::clear() {
    rows_.clear();
    byCode_.clear();
}

std::size_t Tarifs::count() const { return rows_.size(); }
const std::vector<TTarif>& Tarifs::rows() const { return rows_; }

bool Tarifs::hasCode(std::int32_t kod) const { return byCode_.contains(kod); }

double Tarifs::find(std::int32_t kod, uchet::CalendarDate today) const {
    const TTarif* row = rowInForce(kod, today);
    return row ? row->Tarif : 0;
}

const TTarif* Tarifs::rowInForce(std::int32_t kod, uchet::CalendarDate today) const {
    const auto it = byCode_.find(kod);
    if (it == byCode_.end()) return nullptr;
    const CodeTarifs& code = it->second;
    const auto started = std::upper_bound(code.startDays.begin(), code.startDays.end(), today.dayNumber());
    if (started == code.startDays.begin()) return nullptr;
    return &rows_[code.bestRow[static_cast<std::size_t>(started - code.startDays.begin() - 1)]];
}

std::optional<double> FindVolum(const ReferenceLists& lists, std::int32_t kod) { return lists.volums.find(kod); }

double FindTarif(const ReferenceLists& lists, std::int32_t kod, uchet::Clock& clock) {
    if (!lists.tarifs.hasCode(kod)) return 0;
    return lists.tarifs.find(kod, clock.now().date);
}

}  // namespace refdata
