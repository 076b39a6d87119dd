#include "history/line_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "dbf/ascii.h"
#include "dbf/error.h"
#include "dbf/field_value.h"
#include "dbf/find_table_file.h"
#include "dbf/table_file.h"
#include "stats/byte_string_order.h"
#include "stats/line_table.h"

namespace history {

namespace {

constexpr std::size_t kScanBytes = 1 << 20;  // one read of the scan
constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
constexpr std::ptrdiff_t kNoShift = -1;

// As the table layer finds a field: the name as stored first, then without regard to case.
std::size_t FieldIndex(const dbf::TableFile& file, std::string_view name) {
    const auto& fields = file.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return i;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (dbf::equalsIgnoringCase(fields[i].name, name)) return i;
    return kNoField;
}

bool IsPad(char c) { return c == ' ' || c == '\0'; }

// Which shifts a record of one date belongs to, within the days asked for.
struct DateShifts {
    std::ptrdiff_t ownDay = kNoShift;     // the shift ending on this date
    std::ptrdiff_t dayBefore = kNoShift;  // the night shift ending on the next date
};

class YearScan {
public:
    YearScan(const std::filesystem::path& path, const stats::LineSpec& line, const ShiftSpec& shift,
             uchet::CalendarDate firstDay, std::vector<ShiftRecords>& shifts, int year)
        : file_(path), line_(line), shift_(shift), firstDay_(firstDay.dayNumber()), shifts_(shifts), year_(year) {}

    void run() {
        const std::size_t dateField = FieldIndex(file_, "DATE");
        if (dateField == kNoField) fail("Field 'DATE' not found");
        if (file_.fields()[dateField].type != 'D')
            fail(std::string("Index '") + stats::kDateIndex + "' needs a date key field; '" +
                 file_.fields()[dateField].name + "' is not one");
        const dbf::FieldInfo& date = file_.fields()[dateField];

        const std::uint32_t recordLength = file_.recordLength();
        const std::uint32_t count = file_.recordCount();
        const std::uint32_t perScan =
            std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kScanBytes / recordLength));
        const std::unique_ptr<char[]> scan(new char[std::size_t{std::min(perScan, count) + 1} * recordLength]);
        bool haveDate = false;
        char lastDate[8] = {};
        DateShifts current;
        for (std::uint32_t first = 0; first < count;) {
            const std::uint32_t n = std::min(perScan, count - first);
            file_.readRecords(first, n, scan.get());
            for (std::uint32_t i = 0; i < n; ++i) {
                const char* record = scan.get() + std::size_t{i} * recordLength;
                if (!dbf::isLiveRecord(record)) continue;
                const char* dateBytes = record + date.offset;
                // Records come in runs of one date: its shifts are worked out once per run.
                if (!haveDate || std::memcmp(dateBytes, lastDate, sizeof lastDate) != 0) {
                    std::memcpy(lastDate, dateBytes, sizeof lastDate);
                    haveDate = true;
                    current = shiftsOf(std::string_view(dateBytes, date.length));
                }
                if (current.ownDay == kNoShift && current.dayBefore == kNoShift) continue;
                take(record, first + i, current);
            }
            first += n;
        }
    }

private:
    [[noreturn]] void fail(const std::string& message) const {
        throw dbf::Error(std::string(line_.LineTable) + ": " + message);
    }

    std::size_t needField(std::size_t& index, std::string_view name) {
        if (index == kNoField) {
            index = FieldIndex(file_, name);
            if (index == kNoField) fail("Field '" + std::string(name) + "' not found");
        }
        return index;
    }

    DateShifts shiftsOf(std::string_view dateBytes) const {
        DateShifts result;
        const auto date = dbf::storedDate(dateBytes);
        if (!date) return result;  // a blank or impossible date is in no range
        const std::int64_t day = date->dayNumber();
        const auto index = [&](std::int64_t d) -> std::ptrdiff_t {
            const std::int64_t i = d - firstDay_;
            return i >= 0 && i < static_cast<std::int64_t>(shifts_.size()) ? static_cast<std::ptrdiff_t>(i) : kNoShift;
        };
        // The board reads a day from its own year's table only.
        if (date->year == year_) result.ownDay = index(day);
        if (shift_.overnight()) {
            const uchet::CalendarDate next = date->addDays(1);
            // The night's evening part is read from the table of the year it ends in, and the
            // evening of 31 December also from the old year's table.
            if (next.year == year_ || (next.year == year_ + 1 && next.month == 1 && next.day == 1))
                result.dayBefore = index(day + 1);
        }
        return result;
    }

    std::string_view timeText(const char* record) {
        const dbf::FieldInfo& field = file_.fields()[needField(timeField_, "TIME")];
        std::string_view bytes(record + field.offset, field.length);
        if (field.type == 'D' || field.type == 'N' || field.type == 'F' || field.type == 'L') {
            timeKept_ = dbf::fieldText(field, bytes);
            return timeKept_;
        }
        while (!bytes.empty() && IsPad(bytes.back())) bytes.remove_suffix(1);
        return bytes;
    }

    std::int32_t integer(const char* record, std::size_t& index, std::string_view name, std::uint32_t recordIndex) {
        const dbf::FieldInfo& field = file_.fields()[needField(index, name)];
        std::int32_t value = 0;
        if (const auto result = dbf::fieldInteger(field, std::string_view(record + field.offset, field.length), value);
            !result.ok) {
            fail("Field '" + field.name + "' " + result.problem + " (record " + std::to_string(recordIndex + 1) +
                 " of " + file_.path().string() + ")");
        }
        return value;
    }

    void take(const char* record, std::uint32_t recordIndex, const DateShifts& shifts) {
        const std::string_view time = timeText(record);
        std::vector<TakenMinute>* into = nullptr;
        if (shifts.ownDay != kNoShift) {
            const bool inWindow = shift_.overnight()
                                      ? stats::AtOrBefore(time, shift_.ToText)
                                      : stats::AtOrAfter(time, shift_.FromText) && stats::AtOrBefore(time, shift_.ToText);
            if (inWindow) into = &shifts_[static_cast<std::size_t>(shifts.ownDay)].OwnDay;
        }
        if (!into && shifts.dayBefore != kNoShift && stats::AtOrAfter(time, shift_.FromText))
            into = &shifts_[static_cast<std::size_t>(shifts.dayBefore)].DayBefore;
        if (!into) return;
        TakenMinute taken;
        taken.Count = integer(record, countField_, "COUNT", recordIndex);
        taken.Kod = integer(record, kodField_, "KOD", recordIndex);
        taken.Minute = static_cast<std::int16_t>(MinuteOfDay(time));
        into->push_back(taken);
    }

    dbf::TableFile file_;
    const stats::LineSpec& line_;
    const ShiftSpec& shift_;
    std::int64_t firstDay_;
    std::vector<ShiftRecords>& shifts_;
    int year_;
    std::size_t timeField_ = kNoField, countField_ = kNoField, kodField_ = kNoField;
    std::string timeKept_;
};

}  // namespace

void ScanLineShifts(const std::filesystem::path& directory, const stats::LineSpec& line,
                    const ShiftSpec& shift, uchet::CalendarDate firstDay, std::vector<ShiftRecords>& shifts) {
    // The years whose tables the days need, and those only the turn-of-year night needs.
    std::set<int, std::greater<>> ownYears, extraYears;
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        const uchet::CalendarDate day = firstDay.addDays(static_cast<std::int64_t>(i));
        ownYears.insert(day.year);
        if (shift.overnight() && day.month == 1 && day.day == 1) extraYears.insert(day.year - 1);
    }
    std::set<int, std::greater<>> years = ownYears;
    years.insert(extraYears.begin(), extraYears.end());
    // The new year's table first: the night over the turn of the year takes its records of
    // 31 December, as the board would, before the old year's.
    for (const int year : years) {
        const std::string name = stats::LineTableName(line.TablePrefix, "01.01." + std::to_string(year));
        const std::filesystem::path path = dbf::FindTableFile(directory, name);
        if (!ownYears.contains(year)) {
            std::error_code ec;
            if (!std::filesystem::exists(path, ec)) continue;  // no old year's table: nothing to add
        }
        YearScan(path, line, shift, firstDay, shifts, year).run();
    }
}

}  // namespace history
