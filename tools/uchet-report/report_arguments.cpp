#include "report_arguments.h"

#include "cli/data_and_window_options.h"
#include "cli/now_option.h"
#include "cli/statement_options.h"
#include "core/instant_text.h"

namespace uchet_report {

namespace {

constexpr const char* kSynopsis =
    "uchet-report --from-date YYYY-MM-DD --to-date YYYY-MM-DD [--shift HH:MM-HH:MM]\n"
    "                    [--format text|csv|json|xlsx] [--output FILE] [--data DIR]\n"
    "                    [--now \"YYYY-MM-DD HH:MM:SS.mmm\"] [--executor TEXT] [--customer TEXT]\n"
    "                    [--basis TEXT] [--vat TEXT] [--prepared-by TEXT] [--checked-by TEXT]\n"
    "                    [--number TEXT] [--settings FILE]";

constexpr const char* kDescription =
    "Prints the figures of past shifts, one row per line and day: what the production board\n"
    "showed at the end of each day's shift window (packs, decalitres, the sum payable at the\n"
    "tariffs in force that day, working and idle time, lost profit, average packs per hour),\n"
    "and each line's totals, which are the exact sums of the values shown in its rows. A shift\n"
    "whose From is later than its To is the night shift ending on the day. Each yearly table is\n"
    "read once; nothing is written to the data directory.\n";

constexpr const char* kEpilogue =
    "Formats:\n"
    "  text  a table per line (the default)\n"
    "  csv   for a spreadsheet under a Russian locale: UTF-8 with a byte-order mark, \";\"\n"
    "        between fields, decimal comma, dd.mm.yyyy dates, the totals last; fields that\n"
    "        hold a comma are quoted, so that Calc's default import reads the same columns\n"
    "  json  the same rows, with the texts of the board's figure labels for each day\n"
    "  xlsx  a workbook with a sheet per line: numbers, dates and durations as typed cells,\n"
    "        the totals as sums; written only with --output\n"
    "\n"
    "A shift whose window is still open is marked \"смена идёт\" (\"complete\": false in\n"
    "JSON); days whose shift has not begun yet are left out. The average is empty (null)\n"
    "for a shift without minutes.\n"
    "\n"
    "Examples:\n"
    "  uchet-report --from-date 2026-12-01 --to-date 2026-12-31 --format csv > december.csv\n"
    "  uchet-report --from-date 2026-12-01 --to-date 2026-12-31 --format xlsx --output december.xlsx\n"
    "\n"
    "Exit status:\n"
    "  0 when the report was written, 1 when the tables could not be read or the file not\n"
    "  written (the message on stderr), 2 for a bad command line or a settings file that\n"
    "  cannot be read.\n"
    "\n"
    "The statement's parties and signers come from [statement] of\n"
    "$XDG_CONFIG_HOME/uchet/uchet.ini (executor=, customer=, basis=, vat=, prepared-by=,\n"
    "checked-by=, number=); an option sets one for this report instead. Those not set are left\n"
    "out (the signers' lines stay blank to be filled in by hand).\n";

uchet::CalendarDate dateValue(const std::string& option, const std::string& value) {
    const auto date = uchet::readIsoDate(value);
    if (!date) throw cli::UsageError(option + ": '" + value + "' is not a date YYYY-MM-DD");
    return *date;
}

}  // namespace

cli::CommandLine reportCommandLine(ReportArguments& arguments) {
    cli::CommandLine commandLine("uchet-report", kSynopsis, kDescription, kEpilogue);
    commandLine.option("--from-date", "YYYY-MM-DD", "the first day whose shift is shown",
                       [&arguments](const std::string& v) { arguments.fromDate = dateValue("--from-date", v); });
    commandLine.option("--to-date", "YYYY-MM-DD", "the last day whose shift is shown (at most 400 days in all)",
                       [&arguments](const std::string& v) { arguments.toDate = dateValue("--to-date", v); });
    commandLine.option("--shift", "HH:MM-HH:MM",
                       "the shift window, From-To (default " + history::ShiftHours{}.text() + ")",
                       [&arguments](const std::string& v) {
                           const auto shift = history::readShift(v);
                           if (!shift) throw cli::UsageError("--shift: '" + v + "' is not a window HH:MM-HH:MM");
                           arguments.shift = *shift;
                       });
    commandLine.option("--format", "FORMAT", "text, csv, json or xlsx (default text)",
                       [&arguments](const std::string& v) {
                           if (v == "text")
                               arguments.format = Format::Text;
                           else if (v == "csv")
                               arguments.format = Format::Csv;
                           else if (v == "json")
                               arguments.format = Format::Json;
                           else if (v == "xlsx")
                               arguments.format = Format::Xlsx;
                           else
                               throw cli::UsageError("--format: '" + v + "' is not text, csv, json or xlsx");
                       });
    commandLine.option("--output", "FILE",
                       "write the report to FILE (replaced whole once it is complete) instead of stdout",
                       arguments.output);
    cli::addDataOption(commandLine, arguments.dataDirectory);
    // Which shifts have begun or ended, and what a running one shows, as at that instant: an
    // audit of a past moment, and reports that tests can repeat.
    cli::addNowOption(commandLine, arguments.now,
                      "report as at this local instant instead of the real clock, as \"YYYY-MM-DD HH:MM:SS\"; "
                      "milliseconds (\".mmm\") may follow");
    cli::addStatementOptions(commandLine, arguments.statement);
    return commandLine;
}

void checkReportArguments(const ReportArguments& arguments) {
    if (!arguments.fromDate) throw cli::UsageError("--from-date is required");
    if (!arguments.toDate) throw cli::UsageError("--to-date is required");
    if (*arguments.toDate < *arguments.fromDate) throw cli::UsageError("--to-date is before --from-date");
    if (arguments.request().dayCount() > history::kMaxDays)
        throw cli::UsageError("the dates span more than " + std::to_string(history::kMaxDays) + " days");
    // A workbook is a zip archive: on a terminal it is noise, and a shell's "> file" would
    // leave half a file behind on an error. It goes only where --output names.
    if (arguments.format == Format::Xlsx && !arguments.output)
        throw cli::UsageError("--format xlsx writes a file: give --output FILE");
    if (arguments.output && arguments.output->empty()) throw cli::UsageError("--output: the file name is empty");
}

}  // namespace uchet_report
