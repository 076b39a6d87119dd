#pragma once

#include <cstdint>
#include <string>

namespace stats {

// An integer in plain decimal digits, "-" in front when negative, no separators.
inline std::string IntegerText(std::int64_t value) { return std::to_string(value); }

}  // namespace stats
