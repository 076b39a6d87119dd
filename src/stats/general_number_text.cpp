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
    // The significant digits, trailing zeros dropped (at least one kept), built in place: every
    // figure of every row of a statement passes here.
    char digits[kSignificantDigits + 1];
    std::size_t count = 0;
    for (const char c : scientific.substr(0, e)) {
        if (c >= '0' && c <= '9') digits[count++] = c;
    }
    const bool negative = scientific.front() == '-';
    std::string_view exponentText = scientific.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);  // from_chars takes no "+"
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    while (count > 1 && digits[count - 1] == '0') --count;
    const std::string_view kept(digits, count);

    char text[64];  // sign, up to 15 digits and 14 zeros or "0." and 3 zeros, or the E form
    std::size_t length = 0;
    const auto put = [&](std::string_view part) {
        for (const char c : part) text[length++] = c;
    };
    const auto putZeros = [&](std::size_t zeros) {
        for (; zeros > 0; --zeros) text[length++] = '0';
    };
    if (negative) put("-");
    if (exponent >= kLowestFixedExponent && exponent <= kHighestFixedExponent) {
        if (exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (kept.size() <= integerDigits) {
                put(kept);
                putZeros(integerDigits - kept.size());
            } else {
                put(kept.substr(0, integerDigits));
                text[length++] = formats.decimalSeparator;
                put(kept.substr(integerDigits));
            }
        } else {
            text[length++] = '0';
            text[length++] = formats.decimalSeparator;
            putZeros(static_cast<std::size_t>(-exponent - 1));
            put(kept);
        }
    } else {
        text[length++] = kept[0];
        if (kept.size() > 1) {
            text[length++] = formats.decimalSeparator;
            put(kept.substr(1));
        }
        text[length++] = 'E';
        char exponentDigits[8];
        const auto end = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, exponent).ptr;
        put(std::string_view(exponentDigits, static_cast<std::size_t>(end - exponentDigits)));  // "-5" or "15"
    }
    return std::string(text, length);
}

}  // namespace stats
