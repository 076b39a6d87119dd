#pragma once

#include <filesystem>
#include <optional>

namespace uchet {

// Where a user's settings live, the folder that holds uchet/: on POSIX as the XDG base
// directories have it ($XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config), on
// Windows %APPDATA%; nullopt when none is set. One implementation per platform
// (config_home_posix.cpp, config_home_windows.cpp).
std::optional<std::filesystem::path> userConfigDirectory();

// The settings for every user of the machine, the folder that holds uchet/: /etc on POSIX,
// %ProgramData% on Windows (nullopt when it is not set).
std::optional<std::filesystem::path> systemConfigDirectory();

// How the help names both folders of uchet/ for the platform.
extern const char* const kUserConfigWords;    // "~/.config/uchet" ($XDG_CONFIG_HOME/uchet when set)
extern const char* const kSystemConfigWords;  // "/etc/uchet"

}  // namespace uchet
