#pragma once

// UTF-8, as every text of the board is kept, and UTF-16, as Windows' W functions take it.

#include <string>
#include <string_view>

namespace win {

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);

}  // namespace win
