#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "history/history.h"
#include "history/statement.h"

namespace uchet_report {

enum class Format { Text, Csv, Json, Xlsx };

struct ReportArguments {
    std::optional<uchet::CalendarDate> fromDate, toDate;
    history::ShiftHours shift;  // the board's default window
    Format format = Format::Text;
    std::optional<std::string> dataDirectory;
    std::optional<std::string> output;        // the file to write instead of stdout
    std::optional<uchet::LocalDateTime> now;  // the instant to report at, instead of the clock's
    history::StatementOptions statement;      // over [statement] of uchet.ini

    history::HistoryRequest request() const { return {*fromDate, *toDate, shift}; }
};

// uchet-report's command line, reading into `arguments` (which must outlive it).
cli::CommandLine reportCommandLine(ReportArguments& arguments);
// The rules between options, for CommandLine::settle: both dates, in order, at most 400 days;
// an xlsx only into a file.
void checkReportArguments(const ReportArguments& arguments);

}  // namespace uchet_report
