#include "history/line_scan.h"
#include "history/integer_reader.h"
#include "history/whole_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "dbf/ascii.h"
#include "dbf/error.h"
#include "dbf/field_value.h"
#include "dbf/find_table_file.h"
#include "dbf/record_place.h"
#include "dbf/table_file.h"
#include "stats/byte_string_order.h"
#include "stats/line_table.h"

namespace history {

namespace {

constexpr std::size_t kScanBytes = 64 << 10;  // one read of the scan (fits the cache)
constexpr std::size_t kNoField = static_cast<std::size_t>(-1);
constexpr std::ptrdiff_t kNoShift = -1;

// As the table layer finds a field: the name as stored first, then without regard to case.
std::size_t fieldIndex(const dbf::TableFile& file, std::string_view name) {
    const auto& fields = file.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return i;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (dbf::equalsIgnoringCase(fields[i].name, name)) return i;
    return kNoField;
}

bool isPad(char c) { return c == ' ' || c == '\0'; }

std::uint32_t recordsPerScan(const dbf::TableFile& file) {
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(kScanBytes / file.recordLength()));
}

// Which shifts a record of one date belongs to, within the days asked for.
struct DateShifts {
    std::ptrdiff_t ownDay = kNoShift;     // the shift ending on this date
    std::ptrdiff_t dayBefore = kNoShift;  // the night shift ending on the next date
};

// The records [begin, end) of one yearly table handed to the shifts they belong to, in file
// order: sink.ownDay(shift, taken) for a record of the shift's own day, sink.dayBefore(shift,
// taken) for one of the evening before a night shift; `days` shifts from firstDay on.
template <typename Sink>
class YearScan {
public:
    YearScan(const dbf::TableFile& file, const stats::LineSpec& line, const ShiftHours& shift,
             uchet::CalendarDate firstDay, std::size_t days, Sink& sink, int year)
        : file_(file),
          line_(line),
          shift_(shift),
          firstDay_(firstDay.dayNumber()),
          days_(days),
          sink_(sink),
          year_(year),
          fromMinute_(uchet::minuteOfDay(shift.fromText)),
          toMinute_(uchet::minuteOfDay(shift.toText)),
          time_(field("TIME")),
          count_(field("COUNT")),
          kod_(field("KOD")) {
        if (count_) countReader_.emplace(*count_);
        if (kod_) kodReader_.emplace(*kod_);
        plainTime_ = time_ && time_->type == 'C' && time_->length >= 5 && time_->length <= 8;
        if (plainTime_) padMask_ = padMask(time_->length);
    }

    void run(std::uint32_t begin, std::uint32_t end) {
        const dbf::FieldInfo* date = field("DATE");
        if (!date) fail("Field 'DATE' not found");
        if (date->type != 'D') fail("Index 'DATE' needs a date key field; 'DATE' is not one");  // the pass's words

        const std::uint32_t recordLength = file_.recordLength();
        const std::uint32_t perScan = recordsPerScan(file_);
        // One record's room behind the last, for the readers' whole-word loads.
        const std::unique_ptr<char[]> scan(
            new char[std::size_t{std::min(perScan, end - begin) + 1} * recordLength + 8]());
        bool haveDate = false;
        std::uint64_t lastDate = 0;
        DateShifts current;
        for (std::uint32_t first = begin; first < end;) {
            const std::uint32_t n = std::min(perScan, end - first);
            file_.readRecords(first, n, scan.get());
            const char* record = scan.get();
            for (std::uint32_t i = 0; i < n; ++i, record += recordLength) {
                if (!dbf::isLiveRecord(record)) continue;
                std::uint64_t dateBytes;
                std::memcpy(&dateBytes, record + date->offset, sizeof dateBytes);
                // Records come in runs of one date: its shifts are worked out once per run.
                if (!haveDate || dateBytes != lastDate) {
                    lastDate = dateBytes;
                    haveDate = true;
                    current = shiftsOf(std::string_view(record + date->offset, date->length));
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

    const dbf::FieldInfo* field(std::string_view name) const {
        const std::size_t index = fieldIndex(file_, name);
        return index == kNoField ? nullptr : &file_.fields()[index];
    }

    // Fields other than DATE are needed only once a record is in a range, as in the pass.
    const dbf::FieldInfo& need(const dbf::FieldInfo* field, const char* name) const {
        if (!field) fail(std::string("Field '") + name + "' not found");
        return *field;
    }

    DateShifts shiftsOf(std::string_view dateBytes) const {
        DateShifts result;
        const auto date = dbf::storedDate(dateBytes);
        if (!date) return result;  // a blank or impossible date is in no range
        const std::int64_t day = date->dayNumber();
        const auto index = [&](std::int64_t d) -> std::ptrdiff_t {
            const std::int64_t i = d - firstDay_;
            return i >= 0 && i < static_cast<std::int64_t>(days_) ? static_cast<std::ptrdiff_t>(i) : kNoShift;
        };
        // The board reads a day from its own year's table only.
        if (date->year == year_) result.ownDay = index(day);
        if (overnight_) {
            const uchet::CalendarDate next = date->addDays(1);
            // The night's evening part is read from the table of the year it ends in, and the
            // evening of 31 December also from the old year's table.
            if (next.year == year_ || (next.year == year_ + 1 && next.month == 1 && next.day == 1))
                result.dayBefore = index(day + 1);
        }
        return result;
    }

    std::string_view timeText(const char* record) {
        const dbf::FieldInfo& field = need(time_, "TIME");
        std::string_view bytes(record + field.offset, field.length);
        if (field.type == 'D' || field.type == 'N' || field.type == 'F' || field.type == 'L') {
            timeKept_ = dbf::fieldText(field, bytes);
            return timeKept_;
        }
        while (!bytes.empty() && isPad(bytes.back())) bytes.remove_suffix(1);
        return bytes;
    }

    std::int32_t integer(const char* record, std::optional<IntegerReader>& reader, const dbf::FieldInfo* field,
                         const char* name, std::uint32_t recordIndex) {
        const dbf::FieldInfo& info = need(field, name);
        std::int32_t value = 0;
        if (const auto result = reader->read(record, value); !result.ok) failNumber(record, info, result, recordIndex);
        return value;
    }

    [[noreturn, gnu::noinline]] void failNumber(const char* record, const dbf::FieldInfo& field,
                                                const dbf::NumberResult& result, std::uint32_t recordIndex) const {
        const std::string_view bytes(record + field.offset, field.length);
        fail("Field '" + field.name + "' " + dbf::numberProblem(result, bytes) + " (" +
             dbf::recordPlace(file_, record, recordIndex + 1) + ")");
    }

    // A TIME of the logger's fixed form, HH:MM then blanks or NULs to the end of a text field of
    // 5 to 8 bytes, as its five bytes in one number, the first the highest: two such numbers are
    // in the order of their texts, which for HH:MM is the order of their minutes. kNoKey for any
    // other bytes, which timeText reads as it always has. The whole-word load reads the 8 bytes
    // from the field's start: the scan's buffer has room behind the record.
    std::uint64_t timeKey(const char* record) const {
        const char* bytes = record + time_->offset;
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        // Each pad byte a blank (0x20) or a NUL, nothing else.
        const bool padded = (word & padMask_ & ~std::uint64_t{0x2020202020202020}) == 0;
        const std::uint64_t key = textKey(word);
        // Each digit's byte minus '0' at most 9 and the colon's exactly ':' (a byte past 0x7F,
        // whose addition could carry into the next, is refused by its own high bit), then at
        // most 23:59 with the tens of minutes at most 5.
        const std::uint64_t offsets = key ^ 0x30303A3030ull;
        const bool digits = (((offsets + 0x76767F7676ull) | offsets) & 0x8080808080ull) == 0;
        const bool inDay = key <= textKey("23:59") && ((key >> 8) & 0xFF) <= '5';
        return padded && digits && inDay ? key : kNoKey;
    }

    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

    static constexpr std::uint64_t textKey(const char* bytes) {
        std::uint64_t key = 0;
        for (int i = 0; i < 5; ++i) key = key << 8 | static_cast<unsigned char>(bytes[i]);
        return key;
    }
    // The same of the first five bytes in memory of a loaded word.
    static std::uint64_t textKey(std::uint64_t word) {
        if constexpr (std::endian::native == std::endian::little) {
            return __builtin_bswap64(word) >> 24;
        } else {
            return word >> 24;
        }
    }
    // The bytes of the loaded word past HH:MM within the field.
    static std::uint64_t padMask(std::uint32_t length) {
        std::uint64_t mask = 0;
        for (std::uint32_t i = 5; i < length && i < 8; ++i) {
            const std::uint32_t shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
            mask |= std::uint64_t{0xFF} << shift;
        }
        return mask;
    }

    void take(const char* record, std::uint32_t recordIndex, const DateShifts& shifts) {
        // Two HH:MM texts are in byte order exactly when their minutes are; other texts are
        // compared as the board compares them.
        bool afterFrom, beforeTo;
        int minute = -1;
        const std::uint64_t key = plainTime_ && plainShift_ ? timeKey(record) : kNoKey;
        if (key != kNoKey) {
            afterFrom = key >= fromKey_;
            beforeTo = key <= toKey_;
        } else {
            const std::string_view time = timeText(record);
            minute = uchet::minuteOfDay(time);
            if (minute >= 0 && plainShift_) {
                afterFrom = minute >= fromMinute_;
                beforeTo = minute <= toMinute_;
            } else {
                afterFrom = stats::atOrAfter(time, shift_.fromText);
                beforeTo = stats::atOrBefore(time, shift_.toText);
            }
        }
        const bool own = shifts.ownDay != kNoShift && beforeTo && (overnight_ || afterFrom);
        if (!own && (shifts.dayBefore == kNoShift || !afterFrom)) return;
        if (key != kNoKey && Sink::kTakesMinute)
            minute = uchet::minuteOfDay(std::string_view(record + time_->offset, 5));
        TakenMinute taken;
        // COUNT before KOD, as the pass reads them.
        taken.count = integer(record, countReader_, count_, "COUNT", recordIndex);
        taken.Kod = integer(record, kodReader_, kod_, "KOD", recordIndex);
        taken.minute = static_cast<std::int16_t>(minute);
        if (own) {
            sink_.ownDay(static_cast<std::size_t>(shifts.ownDay), taken);
        } else {
            sink_.dayBefore(static_cast<std::size_t>(shifts.dayBefore), taken);  // the evening before a night shift
        }
    }

    const dbf::TableFile& file_;
    const stats::LineSpec& line_;
    const ShiftHours& shift_;
    std::int64_t firstDay_;
    std::size_t days_;
    Sink& sink_;
    int year_;
    int fromMinute_, toMinute_;
    bool plainShift_ = fromMinute_ >= 0 && toMinute_ >= 0;
    std::uint64_t fromKey_ = plainShift_ ? textKey(shift_.fromText.data()) : kNoKey;
    std::uint64_t toKey_ = plainShift_ ? textKey(shift_.toText.data()) : kNoKey;
    bool overnight_ = shift_.overnight();
    const dbf::FieldInfo* time_;
    const dbf::FieldInfo* count_;
    const dbf::FieldInfo* kod_;
    bool plainTime_ = false;  // TIME is a text field that quickMinute reads
    std::uint64_t padMask_ = 0;
    std::optional<IntegerReader> countReader_, kodReader_;
    std::string timeKept_;
};

// Puts each record into its shift's lists, or only those of the shifts `wanted` marks.
class ListSink {
public:
    static constexpr bool kTakesMinute = true;  // the timeline places records by it
    explicit ListSink(std::vector<ShiftRecords>& shifts, const std::vector<char>* wanted = nullptr)
        : shifts_(shifts), wanted_(wanted) {}
    void ownDay(std::size_t shift, const TakenMinute& m) {
        if (isWanted(shift)) shifts_[shift].ownDay.push_back(m);
    }
    void dayBefore(std::size_t shift, const TakenMinute& m) {
        if (isWanted(shift)) shifts_[shift].dayBefore.push_back(m);
    }

private:
    bool isWanted(std::size_t shift) const { return !wanted_ || (*wanted_)[shift]; }

    std::vector<ShiftRecords>& shifts_;
    const std::vector<char>* wanted_;
};

constexpr std::size_t kNoEvening = static_cast<std::size_t>(-1);

// Adds each record of one table to its shift in the walk order. A shift adds its own day's
// records first and its evening's after them: the evening, which a table in date order holds
// before the morning, is kept in one buffer until another shift's evening begins (or the table
// ends), and then added. A record of a shift's own day met after that (a table out of date
// order) breaks the shift's order: the shift is marked, to be added up again from its records.
// The own days' records of up to kSideBySide shifts are kept, each shift's in a buffer of its
// own, and added side by side, each shift's in its order: each sum is a chain of additions
// stored to a double and read back, and four shifts' chains run at once where one shift's
// would wait.
class AddingSink {
public:
    // The figures take no minute: a TIME of the fixed form is not read a second time for it.
    static constexpr bool kTakesMinute = false;
    AddingSink(std::vector<ShiftAdder>& adders, std::size_t eveningOnly, bool eveningOnlyHere)
        : adders_(adders),
          closed_(adders.size(), 0),
          broken_(adders.size(), 0),
          eveningOnly_(eveningOnly),
          eveningOnlyHere_(eveningOnlyHere) {
        evening_.reserve(kMinutesPerDay);
        for (auto& own : own_) own.reserve(kMinutesPerDay);
    }
    void ownDay(std::size_t shift, const TakenMinute& m) {
        if (shift == eveningOnly_) return;
        if (closed_[shift]) {
            broken_[shift] = 1;
            anyBroken_ = true;
            return;
        }
        if (kept_ == 0 || keptShift_[kept_ - 1] != shift) startOwnDay(shift);
        own_[kept_ - 1].push_back(m);
    }
    void dayBefore(std::size_t shift, const TakenMinute& m) {
        if (shift == eveningOnly_ && !eveningOnlyHere_) return;
        if (shift == pending_) {
            evening_.push_back(m);
        } else if (closed_[shift]) {
            adders_[shift].addDayBefore(m);  // after the shift's records so far: still in order
        } else {
            addEvening();
            pending_ = shift;
            evening_.push_back(m);
        }
    }
    // Everything kept, added to its shifts: at the end of the table.
    void finish() { addEvening(); }
    bool anyBroken() const { return anyBroken_; }
    const std::vector<char>& broken() const { return broken_; }

private:
    static constexpr std::size_t kMinutesPerDay = 24 * 60;
    static constexpr std::size_t kSideBySide = 4;

    // The evening kept, added to its shift after the shift's own day's records.
    void addEvening() {
        addOwnDays();
        if (pending_ == kNoEvening) return;
        adders_[pending_].addDayBefore(evening_);
        closed_[pending_] = 1;
        evening_.clear();
        pending_ = kNoEvening;
    }
    void startOwnDay(std::size_t shift) {
        // A shift kept before: its records go on after those kept. All buffers in use: added.
        const bool kept = std::find(keptShift_, keptShift_ + kept_, shift) != keptShift_ + kept_;
        if (kept || kept_ == kSideBySide) addOwnDays();
        keptShift_[kept_++] = shift;
    }
    // The own days' records kept, each added to its shift: those of a full set of buffers side by
    // side as far as the shortest goes, the rest of each after.
    void addOwnDays() {
        ShiftAdder* adders[kSideBySide] = {};
        std::size_t both = kept_ == kSideBySide ? std::numeric_limits<std::size_t>::max() : 0;
        for (std::size_t b = 0; b < kept_; ++b) {
            adders[b] = &adders_[keptShift_[b]];
            both = std::min(both, own_[b].size());
        }
        for (std::size_t i = 0; i < both; ++i)
            for (std::size_t b = 0; b < kSideBySide; ++b) adders[b]->addOwnDay(own_[b][i]);
        for (std::size_t b = 0; b < kept_; ++b) {
            for (std::size_t i = both; i < own_[b].size(); ++i) adders[b]->addOwnDay(own_[b][i]);
            own_[b].clear();
        }
        kept_ = 0;
    }

    std::vector<ShiftAdder>& adders_;
    std::vector<char> closed_;  // the shift's evening has been added
    std::vector<char> broken_;
    bool anyBroken_ = false;
    std::size_t eveningOnly_;
    bool eveningOnlyHere_;
    std::size_t pending_ = kNoEvening;
    std::vector<TakenMinute> evening_;
    // The own days' records kept: own_[b] those of the shift keptShift_[b], in the order the
    // shifts were met; the last still coming.
    std::vector<TakenMinute> own_[kSideBySide];
    std::size_t keptShift_[kSideBySide] = {};
    std::size_t kept_ = 0;
};

// The years whose tables the days need (each with whether it must be there), the new year's
// first: the night over the turn of the year takes its records of 31 December, as the board
// would, before the old year's.
struct YearToRead {
    int year;
    bool needed;  // false: read only when it is there
};

std::vector<YearToRead> yearsToRead(const ShiftHours& shift, uchet::CalendarDate firstDay, std::size_t days,
                                    std::optional<uchet::CalendarDate> eveningOnly) {
    std::set<int, std::greater<>> ownYears, extraYears;
    for (std::size_t i = 0; i < days; ++i) {
        const uchet::CalendarDate day = firstDay.addDays(static_cast<std::int64_t>(i));
        if (day == eveningOnly && day.year != day.addDays(-1).year) {
            ownYears.insert(day.year - 1);
            extraYears.insert(day.year);
            continue;
        }
        ownYears.insert(day.year);
        if (shift.overnight() && day.month == 1 && day.day == 1) extraYears.insert(day.year - 1);
    }
    std::set<int, std::greater<>> years = ownYears;
    years.insert(extraYears.begin(), extraYears.end());
    std::vector<YearToRead> result;
    for (const int year : years) result.push_back({year, ownYears.contains(year)});
    return result;
}

// The table of a year, or nullopt for one not needed that is not there (no old year's table:
// nothing to add).
std::optional<std::filesystem::path> yearTable(const std::filesystem::path& directory, const stats::LineSpec& line,
                                               int year, bool needed) {
    const std::string name = stats::LineTableName(line.TablePrefix, "01.01." + std::to_string(year));
    const std::filesystem::path path = dbf::findTableFile(directory / name);
    if (!needed) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return std::nullopt;
    }
    return path;
}

// A table's records after those of the tables read before it.
void append(std::vector<ShiftRecords>& shifts, std::vector<ShiftRecords>&& more) {
    const auto append = [](std::vector<TakenMinute>& into, std::vector<TakenMinute>& from) {
        if (into.empty()) {
            into = std::move(from);
        } else {
            into.insert(into.end(), from.begin(), from.end());
        }
    };
    for (std::size_t day = 0; day < shifts.size(); ++day) {
        append(shifts[day].ownDay, more[day].ownDay);
        append(shifts[day].dayBefore, more[day].dayBefore);
    }
}

}  // namespace

void scanLineShifts(const std::filesystem::path& directory, const stats::LineSpec& line, const ShiftHours& shift,
                    uchet::CalendarDate firstDay, std::vector<ShiftRecords>& shifts,
                    std::optional<uchet::CalendarDate> eveningOnly) {
    for (const YearToRead& toRead : yearsToRead(shift, firstDay, shifts.size(), eveningOnly)) {
        const int year = toRead.year;
        const auto path = yearTable(directory, line, year, toRead.needed);
        if (!path) continue;
        // Each read of the table into shifts of its own, the one before kept to compare: only
        // the one taken joins the other tables'.
        std::vector<ShiftRecords> yearShifts, readBefore;
        readWholeTable(
            *path,
            [&](const dbf::TableFile& file) {
                readBefore = std::move(yearShifts);
                yearShifts.assign(shifts.size(), ShiftRecords{});
                ListSink sink(yearShifts);
                YearScan(file, line, shift, firstDay, shifts.size(), sink, year).run(0, file.recordCount());
            },
            [&] { return yearShifts == readBefore; });
        append(shifts, std::move(yearShifts));
        for (std::size_t i = 0; i < shifts.size(); ++i) {
            if (firstDay.addDays(static_cast<std::int64_t>(i)).year == year)
                shifts[i].dayBeforeFromOwnYear = shifts[i].dayBefore.size();
        }
    }
}

void addLineShifts(const std::filesystem::path& directory, const stats::LineSpec& line, const ShiftHours& shift,
                   uchet::CalendarDate firstDay, std::vector<ShiftAdder>& adders,
                   std::optional<uchet::CalendarDate> eveningOnly) {
    const std::size_t eveningIndex =
        eveningOnly ? static_cast<std::size_t>(eveningOnly->dayNumber() - firstDay.dayNumber()) : kNoEvening;
    for (const YearToRead& toRead : yearsToRead(shift, firstDay, adders.size(), eveningOnly)) {
        const int year = toRead.year;
        const auto path = yearTable(directory, line, year, toRead.needed);
        if (!path) continue;
        // The evening of 1 January's night read as its pass reads it: from the old year's table.
        const bool eveningHere =
            !eveningOnly || year != eveningOnly->year || eveningOnly->month != 1 || eveningOnly->day != 1;
        // Each read of the table from the shifts as the tables before left them, the one before
        // kept to compare: only the one taken goes on.
        const std::vector<ShiftAdder> start = adders;
        std::vector<ShiftAdder> read, readBefore;
        readWholeTable(
            *path,
            [&](const dbf::TableFile& file) {
                readBefore = std::move(read);
                read = start;
                AddingSink sink(read, eveningIndex, eveningHere);
                YearScan(file, line, shift, firstDay, read.size(), sink, year).run(0, file.recordCount());
                sink.finish();
                if (!sink.anyBroken()) return;
                // The shifts out of order added up again from their records in this table.
                std::vector<ShiftRecords> lists(read.size());
                ListSink again(lists, &sink.broken());
                YearScan(file, line, shift, firstDay, lists.size(), again, year).run(0, file.recordCount());
                for (std::size_t d = 0; d < read.size(); ++d) {
                    if (!sink.broken()[d]) continue;
                    read[d] = start[d];
                    for (const TakenMinute& m : lists[d].ownDay) read[d].addOwnDay(m);
                    read[d].addDayBefore(lists[d].dayBefore);
                }
            },
            [&] {
                return std::equal(read.begin(), read.end(), readBefore.begin(), readBefore.end(),
                                  [](const ShiftAdder& a, const ShiftAdder& b) { return a.sameFigures(b); });
            });
        adders = std::move(read);
    }
}

}  // namespace history
