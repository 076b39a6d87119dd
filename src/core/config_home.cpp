#include "core/config_home.h"

#include <cstdlib>

namespace uchet {
namespace {

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> userConfigDirectory() {
    if (auto config = environmentPath("XDG_CONFIG_HOME"); config && config->is_absolute()) return config;
    if (auto home = environmentPath("HOME")) return *home / ".config";
    return std::nullopt;
}

std::optional<std::filesystem::path> userSettingsFile() {
    if (auto config = userConfigDirectory()) return *config / "uchet" / "uchet.ini";
    return std::nullopt;
}

}  // namespace uchet
