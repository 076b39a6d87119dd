#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "dbfwrite/dbf_writer.h"
#include "logger/minute.h"
#include "logger/production_model.h"

namespace logger {

// The fields of a line table as the simulated logger writes it.
const std::vector<dbfwrite::FieldSpec>& lineTableFields();

// Appends one line's minutes to its yearly tables (prefix + year + ".dbf"), starting a new
// year's table at the turn of the year.
class LineTableWriter {
public:
    LineTableWriter(std::filesystem::path dataDir, const LineProfile& line);

    // Makes sure the table of the given year exists (an empty one is created when missing).
    void prepareYear(int year);

    // The newest minute an existing table of the logger's holds (nullopt when it holds no
    // record). Throws std::runtime_error naming the file when the logger could not go on
    // appending to it: not its fields, cut short, or a last record that is not a minute.
    static std::optional<MinuteIndex> lastMinuteOf(const std::filesystem::path& table);
    // Appends the minute's record unless its year's table already holds that minute or a later
    // one (a logger restarted over its own files never writes a minute twice). True when written.
    bool write(MinuteIndex minute, const MinuteOutput& output);

    // The newest minute the current year's table holds, if any.
    std::optional<MinuteIndex> lastMinute() const { return lastMinute_; }
    const std::filesystem::path& currentFile() const;

    // The records appended to one table.
    struct TableCount {
        std::filesystem::path file;
        std::uint32_t records = 0;
    };
    // Each table this writer has appended to, in the order written: a run over several years
    // fills several tables.
    const std::vector<TableCount>& writtenTables() const { return writtenTables_; }

private:
    std::filesystem::path dataDir_;
    const LineProfile& line_;
    int year_ = 0;
    std::optional<dbfwrite::Appender> appender_;
    std::optional<MinuteIndex> lastMinute_;
    std::vector<TableCount> writtenTables_;
};

}  // namespace logger
