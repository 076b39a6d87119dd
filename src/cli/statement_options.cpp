#include "cli/statement_options.h"

#include <string>

namespace cli {

using history::kStatementSettings;
using history::StatementSetting;

void addStatementOptions(CommandLine& commandLine, history::StatementOptions& options) {
    for (std::size_t i = 0; i < kStatementSettings.size(); ++i) {
        const StatementSetting& s = kStatementSettings[i];
        commandLine.option(std::string("--") + s.key, s.valueName,
                           std::string(s.description) + "; over [statement] " + s.key + "= of the settings file",
                           options.values[i]);
    }
    commandLine.option("--settings", "FILE", "read [statement] from FILE instead of $XDG_CONFIG_HOME/uchet/uchet.ini",
                       [&options](const std::string& value) {
                           if (value.empty()) throw UsageError("--settings needs a file");
                           options.settingsFile = value;
                       });
}

}  // namespace cli
