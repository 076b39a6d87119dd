#pragma once

#include <cstddef>
#include <string>

#include "core/formats.h"

namespace stats {

// A number in the general format with 15 significant digits: fixed notation for magnitudes from
// 0.0001 up to below 1E15 (judged after the rounding to 15 digits), otherwise one digit, the
// decimal separator and the rest, "E" and the exponent ("1,5E-5", "1E15"). Trailing zero digits
// are dropped, zero is "0", no thousands separators. Every figure shown is a double (the
// average a whole number far below 2^53), and a double's 15 digits are those of its exact value
// whatever wider type holds it.
std::string generalNumberText(double value, const uchet::Formats& formats = uchet::boardFormats());

// The significant digits of that text: a finite value other than zero rounded to 15 digits
// (to the nearest, ties to even), trailing zeros dropped, as digits[0].digits[1..count) × 10^exponent.
struct SignificantDigits {
    bool negative = false;
    int exponent = 0;
    std::size_t count = 0;
    char digits[15] = {};
};
SignificantDigits significantDigits(double value);

}  // namespace stats
