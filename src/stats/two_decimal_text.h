#pragma once

#include <string>
#include <string_view>

namespace stats {

// Keeps a number text up to and including the second character after its first ",": it cuts,
// never rounds ("72,2499..." -> "72,24"). The comma is "," itself, whatever the decimal separator.
std::string TwoDecimalText(std::string_view text);

}  // namespace stats
