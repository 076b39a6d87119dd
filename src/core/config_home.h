#pragma once

#include <filesystem>
#include <optional>

namespace uchet {

// The user's configuration directory as the XDG base directories have it: $XDG_CONFIG_HOME
// when it is an absolute path, else ~/.config ($HOME/.config); nullopt when neither is set.
std::optional<std::filesystem::path> userConfigDirectory();

// The user's uchet.ini, $XDG_CONFIG_HOME/uchet/uchet.ini (by default ~/.config/uchet/uchet.ini):
// the board's settings and the statement's parties; nullopt when there is no configuration
// directory.
std::optional<std::filesystem::path> userSettingsFile();

}  // namespace uchet
