#include "pass_arguments.h"

#include "cli/data_and_window_options.h"
#include "cli/now_option.h"
#include "core/minute_of_day.h"
#include "stats/daily_pause.h"

namespace uchet_pass {

namespace {

// The help texts are written by hand, so a change to the options added in PassCommandLine has to
// be repeated here.
constexpr const char* kSynopsis =
    "uchet-pass [--data DIR] [--now \"YYYY-MM-DD HH:MM:SS.mmm\"] [--from TEXT] [--to TEXT]";

constexpr const char* kDescription =
    "Loads the product volumes and tariffs (Volum.dbf, Tarif.DBF) and runs one refresh pass of\n"
    "the production board over the two line tables, writing every label the board would set.\n"
    "It never writes to the data directory.\n";

std::string epilogue() {
    return "Output:\n"
           "  One line per label written, in the order written: the label's name, a TAB and its\n"
           "  text. An error while loading the volumes or tariffs is shown on stderr and the pass\n"
           "  goes on with what was loaded.\n"
           "\n"
           "Exit status:\n"
           "  0 when the pass ran (the daily pause from " +
           uchet::minuteText(uchet::minuteOfDay(stats::kDailyPauseStart)) + " to " +
           uchet::minuteText(uchet::minuteOfDay(stats::kDailyPauseEnd)) +
           " included), 1 when it\n"
           "  ended with an error (its message on stderr; the labels written before it stay on\n"
           "  stdout), 2 for a bad command line.\n";
}

}  // namespace

cli::CommandLine passCommandLine(PassArguments& arguments) {
    cli::CommandLine commandLine("uchet-pass", kSynopsis, kDescription, epilogue());
    cli::addDataOption(commandLine, arguments.dataDirectory);
    cli::addNowOption(commandLine, arguments.now);
    cli::addWindowOptions(commandLine, arguments.fromText, arguments.toText);
    return commandLine;
}

}  // namespace uchet_pass
