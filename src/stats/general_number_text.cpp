#include "stats/general_number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace stats {

namespace {

constexpr int kSignificantDigits = 15;
// Decimal exponents (value = d.ddd × 10^e) written in fixed notation: 0.0001 up to below 1E15.
constexpr int kLowestFixedExponent = -4;
constexpr int kHighestFixedExponent = 14;

}  // namespace

std::string GeneralNumberText(long double value, const uchet::Formats& formats) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";  // -0 included

    // glibc writes long doubles exactly rounded to the nearest (ties to even), which gives the
    // 15 digits and the exponent after rounding in one go: "-d.dddddddddddddde+XX".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", kSignificantDigits - 1, value);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;
    for (; *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    const int exponent = std::atoi(p + 1);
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
        out += std::to_string(exponent);  // "-5" or "15": no "+", no leading zeros
    }
    return out;
}

}  // namespace stats
