#include "check/board_command_line.h"

#include <string>

#include "cli/switch_option.h"

namespace check {

cli::CommandLine boardCommandLine(BoardOptions& options, const BoardHelp& help) {
    cli::CommandLine commandLine(
        "uchet", "uchet [--quiet-warning BOOL] [--check | --data-directory]",
        "The production wall-board of the bottling lines ПЭТ-12 and Линия 1: one borderless window\n"
        "of 800 x 527 pixels that every minute reads the lines' per-minute counter records from the\n"
        "yearly dBASE tables in the directory of the alias Tolm, and shows the shift window's packs,\n"
        "decalitres, sum payable, working and idle time, lost profit and packs per hour. The\n" +
            std::string(help.menuSentence) + "\n" + std::string(help.paragraphs),
        "Exit status:\n" + std::string(help.exitStatus));
    addBoardReadingOptions(commandLine, options.reading);
    cli::addQuietWarningOption(commandLine, options.quietWarning);
    return commandLine;
}

void checkBoardOptions(const BoardOptions& options) { checkBoardReading(options.reading); }

}  // namespace check
