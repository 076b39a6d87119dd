#pragma once

#include <string>
#include <string_view>

namespace uchet {

// Letter case folded for ASCII only, never through the process's locale: field, tag, alias and
// file names from Windows tools, and the words of HTTP that take any case. Other bytes, UTF-8's
// included, stay as they are.
inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

}  // namespace uchet
