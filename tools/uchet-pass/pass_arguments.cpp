#include "pass_arguments.h"

#include <cstddef>

#include "cli/now_option.h"

namespace uchet_pass {

namespace {

constexpr const char* kSynopsis =
    "uchet-pass [--data DIR] [--now \"YYYY-MM-DD HH:MM:SS.mmm\"] [--from TEXT] [--to TEXT]";

constexpr const char* kDescription =
    "Loads the product volumes and tariffs (Volum.dbf, Tarif.DBF) and runs one refresh pass of\n"
    "the production board over the two line tables, writing every label the board would set.\n"
    "It never writes to the data directory.\n";

constexpr const char* kEpilogue =
    "Output:\n"
    "  One line per label written, in the order written: the label's name, a TAB and its\n"
    "  text. An error while loading the volumes or tariffs is shown on stderr and the pass\n"
    "  goes on with what was loaded.\n"
    "\n"
    "Exit status:\n"
    "  0 when the pass ran (the daily pause from 7:00 to 7:30 included), 1 when it ended\n"
    "  with an error (its message on stderr; the labels written before it stay on stdout),\n"
    "  2 for a bad command line.\n";

// The dialog's fields take at most five characters.
constexpr std::size_t kMaxWindowTextCharacters = 5;

std::size_t CharacterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (const unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++count;  // continuation bytes belong to the character before
    }
    return count;
}

std::string WindowText(const std::string& option, const std::string& value) {
    if (CharacterCount(value) > kMaxWindowTextCharacters) {
        throw cli::UsageError(option + ": '" + value + "' is longer than 5 characters");
    }
    return value;
}

}  // namespace

cli::CommandLine PassCommandLine(PassArguments& arguments) {
    cli::CommandLine commandLine("uchet-pass", kSynopsis, kDescription, kEpilogue);
    commandLine.option("--data", "DIR", "read the tables from DIR instead of the directory of the alias Tolm",
                       [&arguments](const std::string& value) {
                           if (value.empty()) throw cli::UsageError("--data needs a directory");
                           arguments.dataDirectory = value;
                       });
    cli::addNowOption(commandLine, arguments.now);
    commandLine.option("--from", "TEXT",
                       "the shift window's From text, as typed into the board's dialog (at most 5 "
                       "characters; default \"08:00\")",
                       [&arguments](const std::string& value) { arguments.fromText = WindowText("--from", value); });
    commandLine.option("--to", "TEXT", "the shift window's To text (at most 5 characters; default \"20:30\")",
                       [&arguments](const std::string& value) { arguments.toText = WindowText("--to", value); });
    return commandLine;
}

}  // namespace uchet_pass
