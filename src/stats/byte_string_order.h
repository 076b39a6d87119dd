#pragma once

#include <string_view>

namespace stats {

// Time texts compare as plain byte strings: byte by byte as unsigned numbers, a text that is
// the start of another sorting first. No locale, no trimming. (std::char_traits<char> compares
// as unsigned char, which is exactly this order.)
inline bool sortsAfter(std::string_view a, std::string_view b) { return a.compare(b) > 0; }
inline bool atOrAfter(std::string_view a, std::string_view b) { return a.compare(b) >= 0; }
inline bool atOrBefore(std::string_view a, std::string_view b) { return a.compare(b) <= 0; }

}  // namespace stats
