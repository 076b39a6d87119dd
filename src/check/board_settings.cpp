#include "check/board_settings.h"

#include <string>

#include "cli/switch_option.h"
#include "core/config_home.h"
#include "dbf/error.h"
#include "dbf/ini_file.h"

namespace check {

std::optional<std::filesystem::path> userSettingsFile() { return uchet::userSettingsFile(); }

BoardSettings readBoardSettings(const std::optional<std::filesystem::path>& file) {
    BoardSettings settings;
    if (!file) return settings;
    std::optional<std::string> quietWarning;
    try {
        quietWarning = dbf::readIniValue(*file, "board", "quiet-warning", "settings file");
    } catch (const dbf::Error& error) {
        throw SettingsError(error.what());
    }
    if (quietWarning) {
        const std::optional<bool> on = cli::readSwitch(*quietWarning);
        if (!on)
            throw SettingsError("Unknown value of a setting.\nFile: " + file->string() +
                                "\nSetting: [board] quiet-warning=" + *quietWarning + "\nIt takes " +
                                cli::kSwitchValues + ".");
        settings.quietWarning = *on;
    }
    return settings;
}

}  // namespace check
