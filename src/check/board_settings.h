#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>

namespace check {

// What a plant may set for its board, in the user's own settings file.
struct BoardSettings {
    // [board] quiet-warning: whether the title says so while the figures are not live.
    bool quietWarning = true;
};

// A settings file the board cannot take: what() names the file and what is wrong with it.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// $XDG_CONFIG_HOME/uchet/uchet.ini (by default ~/.config/uchet/uchet.ini); nullopt when the
// environment names no configuration directory.
std::optional<std::filesystem::path> userSettingsFile();

// The settings in `file`; the defaults for what it does not set, or when there is no file.
// Throws SettingsError for a file that cannot be read (as the alias files are refused) or a
// value that is not one the setting takes.
BoardSettings readBoardSettings(const std::optional<std::filesystem::path>& file);

}  // namespace check
