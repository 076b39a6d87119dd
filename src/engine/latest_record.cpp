#include "engine/latest_record.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/minute_of_day.h"
#include "dbf/ascii.h"
#include "dbf/field_value.h"

namespace engine {
namespace {

const dbf::FieldInfo* fieldNamed(const dbf::TableFile& file, std::string_view name) {
    for (const dbf::FieldInfo& field : file.fields())
        if (dbf::equalsIgnoringCase(field.name, name)) return &field;
    return nullptr;
}

// Days, then the minute the TIME stands for; -1 minutes for a TIME that is no time.
std::pair<std::int64_t, int> recordOrder(const stats::LastRecord& record) {
    return {record.date.dayNumber(), uchet::recordMinuteOfDay(record.timeText)};
}

}  // namespace

std::optional<stats::LastRecord> lastTableRecord(const dbf::TableFile& file) {
    const dbf::FieldInfo* date = fieldNamed(file, "DATE");
    const dbf::FieldInfo* time = fieldNamed(file, "TIME");
    if (!date || !time || date->type != 'D') return std::nullopt;
    const std::uint32_t count = std::min(file.recordCount(), kTailRecords);
    if (count == 0) return std::nullopt;
    const std::uint32_t first = file.recordCount() - count;
    std::vector<char> bytes(std::size_t{count} * file.recordLength());
    file.readRecords(first, count, bytes.data());
    for (std::uint32_t i = count; i-- > 0;) {
        const char* record = bytes.data() + std::size_t{i} * file.recordLength();
        if (!dbf::isLiveRecord(record)) continue;
        const std::optional<uchet::CalendarDate> day = dbf::storedDate({record + date->offset, date->length});
        std::string timeText = dbf::fieldText(*time, {record + time->offset, time->length});
        if (!day || uchet::recordMinuteOfDay(timeText) < 0) continue;
        return stats::LastRecord{*day, std::move(timeText)};
    }
    return std::nullopt;
}

std::optional<stats::LastRecord> latestRecord(const PassResult& result, std::size_t line) {
    const std::optional<stats::LineFigures>& figures = result.lines.at(line);
    if (!figures) return std::nullopt;
    const std::optional<stats::LastRecord>& table = result.tableLast.at(line);
    if (!figures->last) return table;
    if (table && recordOrder(*table) > recordOrder(*figures->last)) return table;
    return figures->last;
}

}  // namespace engine
