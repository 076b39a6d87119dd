#include "dbf/open_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "dbf/error.h"
#include "dbf/field_value.h"

namespace dbf {

namespace {

constexpr std::size_t kScanBytes = 1 << 20;    // one read of a range's scan (1 MiB measured fastest)
constexpr std::size_t kCacheBytes = 64 << 10;  // records read ahead of the walk

std::uint32_t recordsPer(std::size_t bytes, std::uint32_t recordLength) {
    return static_cast<std::uint32_t>(std::max<std::size_t>(1, bytes / recordLength));
}

// The 8 bytes of a D field as one number whose order is their byte order (big-endian), so
// that the scan compares a record's key with a bound in one step.
inline std::uint64_t keyOrder(const char* bytes) {
    std::uint64_t v;
    std::memcpy(&v, bytes, sizeof v);
    if constexpr (std::endian::native == std::endian::little) {
        // Written as shifts, which compilers turn into one byte-swap instruction.
        v = (v >> 56) | ((v >> 40) & 0xFF00) | ((v >> 24) & 0xFF0000) | ((v >> 8) & 0xFF000000) |
            ((v << 8) & 0xFF00000000) | ((v << 24) & 0xFF0000000000) | ((v << 40) & 0xFF000000000000) | (v << 56);
    }
    return v;
}

// yyyymmdd as the bytes a D field stores it in, in the same big-endian number.
std::uint64_t keyOrder(std::int32_t key) {
    char bytes[8];
    for (int i = 7; i >= 0; --i, key /= 10) bytes[i] = static_cast<char>('0' + key % 10);
    return keyOrder(bytes);
}

// The first of records [i, n) whose key bytes lie within [low, low + span] in byte order.
// Byte order of YYYYMMDD is date order, so this one comparison drops nearly every record
// outside a range before anything is parsed; it is the inner loop of every range.
std::uint32_t nextInSpan(const char* keys, std::uint32_t i, std::uint32_t n, std::uint32_t recordLength,
                         std::uint64_t low, std::uint64_t span) {
    const char* at = keys + std::size_t{i} * recordLength;
    // Four records a step, one branch for all four: most steps find nothing.
    for (; i + 4 <= n; i += 4, at += 4 * recordLength) {
        const auto in = [&](const char* p) { return static_cast<unsigned>(keyOrder(p) - low <= span); };
        if (in(at) | in(at + recordLength) | in(at + 2 * recordLength) | in(at + 3 * recordLength)) break;
    }
    for (; i < n; ++i, at += recordLength)
        if (keyOrder(at) - low <= span) break;
    return i;
}

}  // namespace

OpenTable::OpenTable(std::string componentName, TableFile file)
    : componentName_(std::move(componentName)), file_(std::move(file)) {
    first();
}

OpenTable::OpenTable(std::string componentName, TableFile file, const DateRange& range)
    : componentName_(std::move(componentName)), file_(std::move(file)), ranged_(true) {
    const std::int32_t low = range.earliest.value_or(0);
    const std::int32_t high = range.latest.value_or(99999999);
    if (low <= high) buildOrder(range.keyField, low, high);
    first();
}

void OpenTable::buildOrder(std::size_t keyField, std::int32_t low, std::int32_t high) {
    const FieldInfo& key = file_.fields()[keyField];
    const std::uint32_t recordLength = file_.recordLength();
    const std::uint32_t count = file_.recordCount();
    const std::uint64_t lowOrder = keyOrder(low);
    const std::uint64_t span = keyOrder(high) - lowOrder;  // low <= high

    std::vector<std::pair<std::int32_t, std::uint32_t>> keyed;
    const std::uint32_t perScan = std::min(count, recordsPer(kScanBytes, recordLength));
    // Not zeroed: every byte is read from the file before it is looked at.
    const std::unique_ptr<char[]> scan(new char[std::size_t{perScan} * recordLength]);
    for (std::uint32_t first = 0; first < count;) {
        const std::uint32_t n = std::min(perScan, count - first);
        file_.readRecords(first, n, scan.get());
        const char* keys = scan.get() + key.offset;
        for (std::uint32_t i = nextInSpan(keys, 0, n, recordLength, lowOrder, span); i < n;
             i = nextInSpan(keys, i + 1, n, recordLength, lowOrder, span)) {
            const char* rec = scan.get() + std::size_t{i} * recordLength;
            if (!isLiveRecord(rec)) continue;
            // A blank or impossible date is in no range.
            if (const auto date = storedDateKey(std::string_view(rec + key.offset, key.length)))
                keyed.emplace_back(*date, first + i);
        }
        first += n;
    }

    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    order_.reserve(keyed.size());
    for (const auto& entry : keyed) order_.push_back(entry.second);
}

void OpenTable::first() {
    position_ = 0;
    current_ = 0;
    settle();
}

void OpenTable::settle() {
    if (ranged_) {
        atEnd_ = position_ >= order_.size();
        if (!atEnd_) current_ = order_[position_];
        return;
    }
    const std::uint32_t count = file_.recordCount();
    while (current_ < count && !isLiveRecord(record(current_))) ++current_;
    atEnd_ = current_ >= count;
}

void OpenTable::next() {
    if (atEnd_) return;
    if (ranged_) {
        ++position_;
    } else {
        ++current_;
    }
    settle();
}

const char* OpenTable::currentRecord() {
    if (atEnd_) throw Error(componentName_ + ": No current record (the table is at its end)");
    return record(current_);
}

std::string_view OpenTable::fieldBytes(std::size_t field) {
    const FieldInfo& info = file_.fields()[field];
    return std::string_view(currentRecord() + info.offset, info.length);
}

std::string OpenTable::text(std::size_t field) {
    const FieldInfo& info = file_.fields()[field];
    const std::string_view bytes = fieldBytes(field);
    if (info.type != 'D') return fieldText(info, bytes);
    if (!lastDateKept_ || std::memcmp(lastDateBytes_, bytes.data(), sizeof lastDateBytes_) != 0) {
        lastDateText_ = fieldText(info, bytes);
        std::memcpy(lastDateBytes_, bytes.data(), sizeof lastDateBytes_);
        lastDateKept_ = true;
    }
    return lastDateText_;
}

const char* OpenTable::record(std::uint32_t recordNumber) {
    const std::uint32_t recordLength = file_.recordLength();
    if (recordNumber >= cacheFirst_ && recordNumber - cacheFirst_ < cacheCount_)
        return cache_.data() + std::size_t{recordNumber - cacheFirst_} * recordLength;

    // Read the run of records the walk is about to visit: in record order the records that
    // follow; in a range as many of the coming records as stand next to each other.
    const std::uint32_t limit = std::min(recordsPer(kCacheBytes, recordLength), file_.recordCount() - recordNumber);
    std::uint32_t run = limit;
    if (ranged_) {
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
