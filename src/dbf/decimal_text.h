#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dbf {

// The one value a number field's text stands for, read exactly: sign, whole part, fraction and
// exponent become significant digits and a power of ten, before anyone asks whether the value
// is whole or fits a type. " 26." is 26 x 10^0, "2900E-2" is 29 x 10^0, "-0.50" is -5 x 10^-1.
struct ExactDecimal {
    bool negative = false;
    // The significant digits, without leading or trailing zeros; zero has none.
    std::uint32_t digitCount = 0;
    // Their value while there are at most kExactDigits of them (longer runs are far beyond
    // every range the table layer reads into, and are known by their count alone).
    std::uint64_t digits = 0;
    // The power of ten the digits are scaled by: value = digits x 10^power.
    std::int64_t power = 0;

    static constexpr std::uint32_t kExactDigits = 19;

    bool isZero() const { return digitCount == 0; }
};

// The text of a number field without its padding: an optional sign, digits with at most one
// point among or after them (at least one digit), then optionally E or e, an optional sign and
// at least one digit. Anything else ("abc", "12a", "1 2", "++5", "5-", "1,5", "0x10", "inf",
// "E3", "3E", ".") is no number: nullopt.
std::optional<ExactDecimal> readDecimal(std::string_view text);

}  // namespace dbf
