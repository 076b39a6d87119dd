#include "dbf/open_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "dbf/field_value.h"

namespace dbf {

namespace {

constexpr std::size_t kScanBytes = 1 << 20;   // one sequential read of the key scan
constexpr std::size_t kCacheBytes = 64 << 10; // records read ahead of the walk
constexpr std::int32_t kNoDate = -1;          // below every real date: last in a descending tag

std::uint32_t recordsPer(std::size_t bytes, std::uint32_t recordLength) {
    return static_cast<std::uint32_t>(std::max<std::size_t>(1, bytes / recordLength));
}

// yyyymmdd as the 8 bytes a D field stores, for a quick byte comparison.
std::string keyBytes(std::int32_t key) {
    std::string out(8, '0');
    for (int i = 7; i >= 0; --i, key /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + key % 10);
    return out;
}

}  // namespace

OpenTable::OpenTable(std::string componentName, TableFile file, std::optional<TagOrder> order)
    : componentName_(std::move(componentName)), file_(std::move(file)), tagOrder_(order) {
    first();
}

void OpenTable::buildOrder(std::optional<std::int32_t> low, std::optional<std::int32_t> high, bool bounded) {
    const FieldInfo& key = file_.fields()[tagOrder_->keyField];
    const std::uint32_t recordLength = file_.recordLength();
    const std::uint32_t count = file_.recordCount();
    const std::string lowBytes = keyBytes(low.value_or(0));
    const std::string highBytes = keyBytes(high.value_or(99999999));

    std::vector<std::pair<std::int32_t, std::uint32_t>> keyed;
    const std::uint32_t perScan = std::min(count, recordsPer(kScanBytes, recordLength));
    std::vector<char> scan(std::size_t{perScan} * recordLength);
    for (std::uint32_t first = 0; first < count;) {
        const std::uint32_t n = std::min(perScan, count - first);
        file_.readRecords(first, n, scan.data());
        const char* rec = scan.data();
        for (std::uint32_t i = 0; i < n; ++i, rec += recordLength) {
            if (!isLiveRecord(rec)) continue;
            const char* bytes = rec + key.offset;
            // Byte order of YYYYMMDD is date order; only records that pass it are parsed.
            if (bounded && (std::memcmp(bytes, lowBytes.data(), 8) < 0 || std::memcmp(bytes, highBytes.data(), 8) > 0))
                continue;
            const auto date = storedDateKey(std::string_view(bytes, key.length));
            if (bounded && !date) continue;  // a blank or impossible date is in no range
            keyed.emplace_back(date.value_or(kNoDate), first + i);
        }
        first += n;
    }
    scan = {};

    const bool descending = tagOrder_->descending;
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.first > b.first : a.first < b.first;
    });
    order_.clear();
    order_.shrink_to_fit();
    order_.reserve(keyed.size());
    for (const auto& entry : keyed) order_.push_back(entry.second);
    orderReady_ = true;
}

void OpenTable::setRange(std::optional<std::int32_t> startKey, std::optional<std::int32_t> endKey) {
    const bool descending = tagOrder_->descending;
    const auto low = descending ? endKey : startKey;
    const auto high = descending ? startKey : endKey;
    if (low && high && *low > *high) {
        order_.clear();
        orderReady_ = true;
    } else {
        buildOrder(low, high, true);
    }
    position_ = 0;
    settle();
}

void OpenTable::first() {
    position_ = 0;
    current_ = 0;
    // A tag walk without a range lists every live record; that list is made only once the
    // walk needs it (eof() makes it), since a range usually follows the open at once.
    if (!tagOrder_ || orderReady_) settle();
}

void OpenTable::settle() {
    if (tagOrder_) {
        if (!orderReady_) buildOrder(std::nullopt, std::nullopt, false);
        atEnd_ = position_ >= order_.size();
        if (!atEnd_) current_ = order_[position_];
        return;
    }
    const std::uint32_t count = file_.recordCount();
    while (current_ < count && !isLiveRecord(record(current_))) ++current_;
    atEnd_ = current_ >= count;
}

void OpenTable::next() {
    if (eof()) return;
    if (tagOrder_) {
        ++position_;
    } else {
        ++current_;
    }
    settle();
}

bool OpenTable::eof() {
    if (tagOrder_ && !orderReady_) settle();
    return atEnd_;
}

std::string_view OpenTable::fieldBytes(std::size_t field) {
    const FieldInfo& info = file_.fields()[field];
    return std::string_view(record(current_) + info.offset, info.length);
}

const char* OpenTable::record(std::uint32_t recordNumber) {
    const std::uint32_t recordLength = file_.recordLength();
    if (recordNumber >= cacheFirst_ && recordNumber - cacheFirst_ < cacheCount_)
        return cache_.data() + std::size_t{recordNumber - cacheFirst_} * recordLength;

    // Read the run of records the walk is about to visit: in record order the records that
    // follow; in tag order as many of the coming records as stand next to each other.
    const std::uint32_t limit = std::min(recordsPer(kCacheBytes, recordLength), file_.recordCount() - recordNumber);
    std::uint32_t run = limit;
    if (tagOrder_) {
        run = 1;
        while (run < limit && position_ + run < order_.size() && order_[position_ + run] == recordNumber + run) ++run;
    }
    if (cache_.size() < std::size_t{run} * recordLength) cache_.resize(std::size_t{limit} * recordLength);
    cacheCount_ = 0;
    file_.readRecords(recordNumber, run, cache_.data());
    cacheFirst_ = recordNumber;
    cacheCount_ = run;
    return cache_.data();
}

}  // namespace dbf
