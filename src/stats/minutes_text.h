#pragma once

#include <cstdint>
#include <string>

namespace stats {

// A count of minutes as hours and minutes, each at least two digits: 65 -> "01:05", 6000 -> "100:00".
std::string MinutesText(std::int32_t minutes);

}  // namespace stats
