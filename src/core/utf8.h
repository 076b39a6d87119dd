#pragma once

// Well-formed UTF-8, as strict decoders take it: no overlong form, no surrogate, nothing
// above U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace uchet {

// The length of the well-formed UTF-8 sequence that `text` starts with, and its code point in
// `code`; 0 when it starts with no such sequence (or is empty).
std::size_t utf8Sequence(std::string_view text, char32_t& code);

bool isWellFormedUtf8(std::string_view text);

void appendUtf8(std::string& out, char32_t code);

}  // namespace uchet
