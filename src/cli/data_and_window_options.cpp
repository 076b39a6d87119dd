#include "cli/data_and_window_options.h"

#include "core/config_home.h"
#include "stats/window_texts.h"

namespace cli {

namespace {

std::string windowText(const std::string& option, const std::string& value) {
    if (stats::characterCount(value) > stats::kMaxWindowTextCharacters) {
        throw UsageError(option + ": '" + value + "' is longer than 5 characters");
    }
    return value;
}

}  // namespace

void addDataOption(CommandLine& commandLine, std::optional<std::string>& target) {
    // Where the alias is defined, in the platform's words (~/.config/uchet, %APPDATA%\uchet, ...).
    commandLine.option("--data", "DIR",
                       std::string("read the tables from DIR instead of the directory of the alias Tolm "
                                   "(aliases.ini in ") +
                           uchet::kUserConfigWords + ", else in " + uchet::kSystemConfigWords + ")",
                       [&target](const std::string& value) {
                           if (value.empty()) throw UsageError("--data needs a directory");
                           target = value;
                       });
}

void addWindowOptions(CommandLine& commandLine, std::string& fromText, std::string& toText) {
    commandLine.option("--from", "TEXT",
                       "the shift window's From text, as typed into the board's dialog (at most 5 "
                       "characters; default \"08:00\")",
                       [&fromText](const std::string& value) { fromText = windowText("--from", value); });
    commandLine.option("--to", "TEXT", "the shift window's To text (at most 5 characters; default \"20:30\")",
                       [&toText](const std::string& value) { toText = windowText("--to", value); });
}

}  // namespace cli
