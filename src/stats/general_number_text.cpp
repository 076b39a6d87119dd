#include "stats/general_number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace stats {

namespace {

constexpr int kSignificantDigits = 15;
// Decimal exponents (value = d.ddd × 10^e) written in fixed notation: 0.0001 up to below 1E15.
constexpr int kLowestFixedExponent = -4;
constexpr int kHighestFixedExponent = 14;

}  // namespace

std::string generalNumberText(double value, const uchet::Formats& formats) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";  // -0 included

    // to_chars writes the 15 digits exactly rounded to the nearest (ties to even), with the
    // exponent after rounding, as "-d.dddddddddddddde+XX" with a "." whatever the C library's
    // locale: printf's "%Le" would write the locale's decimal point (a comma under ru_RU).
    char buf[64];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view scientific(buf, static_cast<std::size_t>(written.ptr - buf));
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e)) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    const bool negative = scientific.front() == '-';
    std::string_view exponentText = scientific.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);  // from_chars takes no "+"
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) {
        if (exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                out += digits;
                out.append(integerDigits - digits.size(), '0');
            } else {
                out.append(digits, 0, integerDigits);
                out.push_back(formats.decimalSeparator);
                out.append(digits, integerDigits);
            }
        } else {
            out.push_back('0');
            out.push_back(formats.decimalSeparator);
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(formats.decimalSeparator);
            out.append(digits, 1);
        }
        out.push_back('E');
        char exponentDigits[8];
        const auto end = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, exponent).ptr;
        out.append(exponentDigits, end);  // "-5" or "15": no "+", no leading zeros
    }
    return out;
}

}  // namespace stats
