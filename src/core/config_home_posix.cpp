#include <cstdlib>

#include "core/config_home.h"

namespace uchet {
namespace {

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

const char* const kUserConfigWords = "~/.config/uchet";
const char* const kSystemConfigWords = "/etc/uchet";

std::optional<std::filesystem::path> userConfigDirectory() {
    if (auto config = environmentPath("XDG_CONFIG_HOME"); config && config->is_absolute()) return config;
    if (auto home = environmentPath("HOME")) return *home / ".config";
    return std::nullopt;
}

std::optional<std::filesystem::path> systemConfigDirectory() { return std::filesystem::path("/etc"); }

}  // namespace uchet
