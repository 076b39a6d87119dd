#pragma once

#include <filesystem>
#include <optional>

namespace uchet {

// The user's configuration directory as the XDG base directories have it: $XDG_CONFIG_HOME
// when it is an absolute path, else ~/.config ($HOME/.config); nullopt when neither is set.
std::optional<std::filesystem::path> userConfigDirectory();

}  // namespace uchet
