#include "logger/line_table_writer.h"

#include <stdexcept>

#include "core/minute_of_day.h"
#include "core/path_text.h"
#include "dbf/field_value.h"
#include "dbf/find_table_file.h"
#include "logger/existing_table.h"

namespace logger {

const std::vector<dbfwrite::FieldSpec>& lineTableFields() {
    static const std::vector<dbfwrite::FieldSpec> kFields = {
        {"DATE", 'D', 8, 0},  {"TIME", 'C', 5, 0},  {"KOD", 'N', 4, 0},
        {"COUNT", 'N', 5, 0}, {"SMENA", 'N', 1, 0}, {"STATUS", 'C', 1, 0},
    };
    return kFields;
}

namespace {

// The minute a record's DATE (YYYYMMDD) and TIME ("HH:MM") stand for, read as the board and the
// history read them; nullopt when either is not a real day or a minute of the day.
std::optional<MinuteIndex> minuteOfRecord(const std::string& date, const std::string& time) {
    const auto day = dbf::storedDate(date);
    const int minute = uchet::minuteOfDay(time);
    if (!day || minute < 0) return std::nullopt;
    return day->dayNumber() * kMinutesPerDay + minute;
}

// "HH:MM", as the board compares TIME texts byte by byte.
std::string timeText(MinuteIndex m) {
    const int hour = minuteOfDay(m) / 60, minute = minuteOfDay(m) % 60;
    return {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
            static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
}

}  // namespace

LineTableWriter::LineTableWriter(std::filesystem::path dataDir, const LineProfile& line)
    : dataDir_(std::move(dataDir)), line_(line) {}

const std::filesystem::path& LineTableWriter::currentFile() const {
    static const std::filesystem::path kNone;
    return appender_ ? appender_->path() : kNone;
}

std::optional<MinuteIndex> LineTableWriter::lastMinuteOf(const std::filesystem::path& table) {
    const TableTail tail = readTableTail(table, lineTableFields());
    if (tail.recordCount == 0) return std::nullopt;
    const auto last = minuteOfRecord(tail.lastDate, tail.lastTime);
    if (!last)
        throw std::runtime_error(uchet::utf8Of(table) + ": the last record's DATE/TIME ('" + tail.lastDate + "', '" +
                                 tail.lastTime + "') is not a minute the logger writes");
    return last;
}

void LineTableWriter::prepareYear(int year) {
    if (year == year_ && appender_) return;
    const std::string name = line_.tablePrefix + std::to_string(year) + ".dbf";
    const std::filesystem::path path = dbf::findTableFile(dataDir_ / name);
    lastMinute_.reset();
    if (std::filesystem::exists(path)) lastMinute_ = lastMinuteOf(path);
    appender_.emplace(path, lineTableFields());
    year_ = year;
}

bool LineTableWriter::write(MinuteIndex minute, const MinuteOutput& output) {
    const uchet::CalendarDate date = dateOf(minute);
    prepareYear(date.year);
    if (lastMinute_ && minute <= *lastMinute_) return false;
    dbfwrite::Record record;
    record.values = {dbfwrite::dateValue(date),    timeText(minute),
                     std::to_string(output.kod),   std::to_string(output.count),
                     std::to_string(output.shift), std::string(1, output.status)};
    appender_->append(record, date);
    lastMinute_ = minute;
    if (writtenTables_.empty() || writtenTables_.back().file != appender_->path())
        writtenTables_.push_back({appender_->path(), 0});
    ++writtenTables_.back().records;
    return true;
}

}  // namespace logger
