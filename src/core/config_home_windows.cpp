#include <cstdlib>

#include "core/config_home.h"

namespace uchet {
namespace {

// The environment in UTF-16, so that a user's folder with Cyrillic letters is found as it is.
std::optional<std::filesystem::path> environmentPath(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    if (value == nullptr || *value == L'\0') return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace

const char* const kUserConfigWords = "%APPDATA%\\uchet";
const char* const kSystemConfigWords = "%ProgramData%\\uchet";

std::optional<std::filesystem::path> userConfigDirectory() { return environmentPath(L"APPDATA"); }

std::optional<std::filesystem::path> systemConfigDirectory() { return environmentPath(L"ProgramData"); }

}  // namespace uchet
