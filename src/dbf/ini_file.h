#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/ascii.h"

namespace dbf {

// An alias or settings file holds a few lines; anything bigger is not one (a link to /dev/zero,
// a log written to the wrong name) and is refused before it can fill memory.
inline constexpr std::size_t kMaxIniFileBytes = 256 * 1024;

// The value of `key` in `[section]` of an INI file (names without regard to letter case,
// value trimmed, surrounding double quotes dropped); the first definition counts. nullopt when
// there is no file of that name or it does not define the key. Throws dbf::Error naming the
// file when it cannot be read, is not a regular file, is bigger than kMaxIniFileBytes, or holds
// a control character (a NUL, say) in a line it reads up to the definition (naming the line too).
// The messages call the file by `kind` ("Cannot open alias file.").
std::optional<std::string> readIniValue(const std::filesystem::path& file, std::string_view section,
                                        std::string_view key, std::string_view kind = "alias file");

}  // namespace dbf
