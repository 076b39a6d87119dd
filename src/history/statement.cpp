#include "history/statement.h"

#include <stdexcept>

#include "dbf/ini_file.h"

namespace history {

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
