#pragma once

#include <string>
#include <string_view>

namespace stats {

// Cuts a long time text to hours and minutes: "9:05:33" -> "9:05", "19:05:33" -> "19:05".
// A text shorter than five characters comes back whole.
std::string HourMinuteText(std::string_view text);

}  // namespace stats
