#pragma once

// JSON string literals for every answer and report the system writes: whatever bytes a table
// or a request brings, the literal is valid JSON in well-formed UTF-8.

#include <string>
#include <string_view>

namespace uchet {

// `text` as a JSON string literal, quotes included. '"' and '\\' are escaped, '\n' becomes
// "\n", the other control characters and DEL "\u00XX"; well-formed UTF-8 stays as it is, and
// each byte that does not begin a well-formed sequence (a surrogate, an overlong form, a code
// point above U+10FFFF, a lone or cut continuation) becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view text);
std::string jsonString(std::string_view text);

}  // namespace uchet
