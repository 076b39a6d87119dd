#include "dbf/decimal_text.h"

#include <algorithm>

namespace dbf {

namespace {

// Exponents are read up to this size: beyond it the number is out of every range anyway, and
// the power stays far from overflow whatever the field's length.
constexpr std::int64_t kExponentLimit = 1000000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<ExactDecimal> readDecimal(std::string_view text) {
    ExactDecimal result;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) result.negative = text[i++] == '-';

    // The mantissa, digit by digit. Zeros are held back until a non-zero digit follows them, so
    // that trailing zeros never enter the digits; each digit after the point lowers the power.
    std::size_t mantissaDigits = 0;
    std::int64_t pendingZeros = 0;  // zeros seen since the last significant digit
    std::int64_t fractionDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!isDigit(c)) break;
        ++mantissaDigits;
        if (point) ++fractionDigits;
        if (c == '0') {
            ++pendingZeros;
            continue;
        }
        if (result.digitCount > 0) {
            for (std::int64_t z = 0; z < pendingZeros; ++z) {
                if (result.digitCount < ExactDecimal::kExactDigits) result.digits *= 10;
                ++result.digitCount;
            }
        }
        pendingZeros = 0;
        if (result.digitCount < ExactDecimal::kExactDigits)
            result.digits = result.digits * 10 + static_cast<unsigned>(c - '0');
        ++result.digitCount;
    }
    if (mantissaDigits == 0) return std::nullopt;

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        const std::size_t start = i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentLimit);
        if (i == start) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    // The last significant digit stands pendingZeros places before the end of the mantissa,
    // whose last digit has the power -fractionDigits.
    if (result.digitCount == 0) return ExactDecimal{result.negative, 0, 0, 0};
    result.power = exponent - fractionDigits + pendingZeros;
    return result;
}

}  // namespace dbf
