#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace stats {

// An integer in plain decimal digits, "-" in front when negative, no separators.
inline std::string integerText(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace stats
