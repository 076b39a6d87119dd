// What the settings folders give on every platform; the folders themselves are in
// config_home_posix.cpp and config_home_windows.cpp.
#include "core/config_home.h"

namespace uchet {

std::optional<std::filesystem::path> userSettingsFile() {
    if (auto config = userConfigDirectory()) return *config / "uchet" / "uchet.ini";
    return std::nullopt;
}

}  // namespace uchet
