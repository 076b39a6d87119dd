// Past shifts without a browser: the history as text, CSV or JSON on stdout or in a file, or as
// an xlsx workbook in a file.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "cli/command_line.h"
#include "core/clock.h"
#include "core/config_home.h"
#include "core/path_text.h"
#include "core/shown_text.h"
#include "engine/open_data.h"
#include "history/report_formats.h"
#include "output_file.h"
#include "report_arguments.h"

namespace {

constexpr int kExitFailed = 1;

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", uchet::shownText(message, uchet::LineBreaks::Kept).c_str());
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    uchet_report::ReportArguments arguments;
    if (const auto status = uchet_report::reportCommandLine(arguments).settle(argc, argv, [&arguments] {
            uchet_report::checkReportArguments(arguments);
        }))
        return *status;

    history::StatementParties parties;
    try {
        parties = history::statementParties(arguments.statement, uchet::userSettingsFile());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uchet-report: %s\n", uchet::shownText(e.what(), uchet::LineBreaks::Kept).c_str());
        return cli::kExitUsage;
    }

    uchet::SystemClock systemClock;
    uchet::FixedClock fixedClock(arguments.now.value_or(uchet::LocalDateTime{}));
    uchet::Clock& clock = arguments.now ? static_cast<uchet::Clock&>(fixedClock) : systemClock;
    engine::DataSettings settings;
    if (arguments.dataDirectory) settings.directory = uchet::pathFromUtf8(*arguments.dataDirectory);
    // Unlike the board, which carries on without them, a statement without its tariffs
    // would be wrong: a loading error ends the report.
    const engine::OpenedData data = engine::openData(settings);
    if (!data.load.ok) return fail(data.load.message);

    // The workbook writer loads (about a millisecond) while the tables are read.
    std::jthread workbookWriter;
    if (arguments.format == uchet_report::Format::Xlsx) workbookWriter = std::jthread(history::loadWorkbookWriter);
    std::optional<history::Report> report;
    try {
        report = history::readReport(data.directory, data.lists, arguments.request(), clock.now());
        report->parties = parties;
    } catch (const std::exception& e) {
        return fail(e.what());  // the tables' message, as the pass words it
    }
    std::string out;
    try {
        switch (arguments.format) {
            case uchet_report::Format::Text: out = history::textReport(*report); break;
            case uchet_report::Format::Csv: out = history::csvReport(*report); break;
            case uchet_report::Format::Json: out = history::jsonReport(*report); break;
            case uchet_report::Format::Xlsx: out = history::xlsxReport(*report); break;
        }
        if (arguments.output) {
            uchet_report::writeWholeFile(uchet::pathFromUtf8(*arguments.output), out);
            return 0;
        }
    } catch (const std::exception& e) {
        return fail("uchet-report: " + std::string(e.what()));
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return fail("uchet-report: cannot write the report");
    return 0;
}
