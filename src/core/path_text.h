#pragma once

// Paths and UTF-8 text. Every text of ours is UTF-8 (command lines, alias files, messages);
// std::filesystem::path's own narrow forms follow the platform (bytes on POSIX, the ANSI code
// page on Windows), so a path made from a text, and a path written into one, go through these.
// A path in a text has '/' between its parts on every platform (Windows takes it as well as
// '\'), so that a message names a file with the same bytes everywhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace uchet {

inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace uchet
