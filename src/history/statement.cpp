#include "history/statement.h"

#include <stdexcept>

#include "dbf/ini_file.h"

namespace history {

void addStatementOptions(cli::CommandLine& commandLine, StatementOptions& options) {
    for (std::size_t i = 0; i < kStatementSettings.size(); ++i) {
        const StatementSetting& s = kStatementSettings[i];
        commandLine.option(std::string("--") + s.key, s.valueName,
                           std::string(s.description) + "; over [statement] " + s.key + "= of the settings file",
                           options.values[i]);
    }
    commandLine.option("--settings", "FILE", "read [statement] from FILE instead of $XDG_CONFIG_HOME/uchet/uchet.ini",
                       [&options](const std::string& value) {
                           if (value.empty()) throw cli::UsageError("--settings needs a file");
                           options.settingsFile = value;
                       });
}

StatementParties statementParties(const StatementOptions& options,
                                  const std::optional<std::filesystem::path>& userFile) {
    const std::optional<std::filesystem::path> file =
        options.settingsFile ? std::optional<std::filesystem::path>(*options.settingsFile) : userFile;
    // A file named with --settings must be there: a statement without its parties by a typo
    // would pass for one of a plant that set none.
    if (options.settingsFile && !std::filesystem::exists(*file))
        throw std::runtime_error("Settings file does not exist.\nFile: " + file->string());
    StatementParties parties;
    for (std::size_t i = 0; i < kStatementSettings.size(); ++i) {
        const StatementSetting& s = kStatementSettings[i];
        std::optional<std::string> value = options.values[i];
        // dbf::Error, a std::runtime_error, names the file.
        if (!value && file) value = dbf::readIniValue(*file, "statement", s.key, "settings file");
        if (value) parties.*s.field = *value;
    }
    return parties;
}

}  // namespace history
