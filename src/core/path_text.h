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
    // Each backslash of a Windows path becomes '/' (a UNC or device path keeps its two leading ones,
    // which generic_u8string() would fold); a POSIX name's backslash is a letter of it and stays.
    const std::u8string text = path.u8string();
    std::string out(text.begin(), text.end());
    if constexpr (std::filesystem::path::preferred_separator == '\\')
        for (char& c : out)
            if (c == '\\') c = '/';
    return out;
}

}  // namespace uchet
