// The headless refresh pass: the board's start-up loading and one pass, with the window's
// labels replaced by lines on stdout. Runs the very pass code of the board.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/data_alias.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "pass_arguments.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "stats/line_table.h"
#include "stats/refresh_pass.h"

namespace {

constexpr int kExitPassFailed = 1;

class StdoutLabels final : public stats::LabelSink {
public:
    void setLabelText(std::string_view name, std::string_view text) override {
        std::string line;
        line.reserve(name.size() + text.size() + 2);
        line.append(name).append("\t").append(text).append("\n");
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
};

void PrintError(const char* message) {
    std::fflush(stdout);  // labels written before the error come first when both streams meet
    std::fprintf(stderr, "%s\n", message);
}

}  // namespace

int main(int argc, char** argv) {
    uchet_pass::PassArguments arguments;
    if (const auto status = uchet_pass::PassCommandLine(arguments).settle(argc, argv)) return *status;

    if (arguments.dataDirectory) {
        dbf::defaultSession().setAliasDirectory(uchet::kDataAlias, *arguments.dataDirectory);
    }
    std::unique_ptr<uchet::Clock> clock;
    if (arguments.now) {
        clock = std::make_unique<uchet::FixedClock>(*arguments.now);
    } else {
        clock = std::make_unique<uchet::SystemClock>();
    }

    // As at the board's start-up: a loading error is shown and the pass uses what was loaded.
    refdata::ReferenceLists lists;
    dbf::Table tableVolum("TableVolum");
    dbf::Table tableTarif("TableTarif");
    try {
        refdata::LoadReferenceLists(tableVolum, tableTarif, lists);
    } catch (const std::exception& e) {
        PrintError(e.what());
    }

    const auto& lines = stats::LineSpecs();
    dbf::Table tableUchet{std::string(lines[0].LineTable)};
    dbf::Table tableUchet1{std::string(lines[1].LineTable)};
    stats::SetUpLineTable(tableUchet);
    stats::SetUpLineTable(tableUchet1);

    const stats::FixedWindowTexts texts(arguments.fromText, arguments.toText);
    StdoutLabels labels;
    try {
        stats::TimerTimer(stats::PassInputs{*clock, texts, lists, {&tableUchet, &tableUchet1}, labels});
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitPassFailed;
    }
    return std::fflush(stdout) == 0 ? 0 : kExitPassFailed;
}
