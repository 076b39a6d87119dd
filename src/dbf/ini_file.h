#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/ascii.h"

namespace dbf {

// The value of `key` in `[section]` of an INI file (names without regard to letter case,
// value trimmed, surrounding double quotes dropped). nullopt when the file cannot be read or
// does not define it; the first definition counts.
std::optional<std::string> readIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key);

}  // namespace dbf
