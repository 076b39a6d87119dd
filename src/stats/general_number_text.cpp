#include "stats/general_number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace stats {

namespace {

constexpr int kSignificantDigits = 15;
// Decimal exponents (value = d.ddd × 10^e) written in fixed notation: 0.0001 up to below 1E15.
constexpr int kLowestFixedExponent = -4;
constexpr int kHighestFixedExponent = 14;

// "-d.ddde+XX" as its sign, digits and exponent.
struct Scientific {
    bool negative = false;
    int exponent = 0;
    std::size_t count = 0;
    char digits[24] = {};
};

Scientific readScientific(std::string_view text) {
    Scientific out;
    out.negative = text.front() == '-';
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c >= '0' && c <= '9') out.digits[out.count++] = c;
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);  // from_chars takes no "+"
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), out.exponent);
    return out;
}

Scientific toChars(double value, std::optional<int> precision) {
    char buf[64];
    const auto written = precision
                             ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, *precision)
                             : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return readScientific(std::string_view(buf, static_cast<std::size_t>(written.ptr - buf)));
}

// The 15 digits from the shortest digits that read back as the value (to_chars' fast form),
// when they tell them: within the double's half unit of the exact value, for a normal value
// finer than half a unit of the 15th digit. So up to 15 of them are the rounding itself, and
// 16 or 17 round as the exact value does, unless they end exactly half way ("...5"), where
// the exact value may be on either side: none then, for the exact rounding.
std::optional<Scientific> roundedFromShortest(double value) {
    if (std::fabs(value) < std::numeric_limits<double>::min()) return std::nullopt;  // subnormal
    Scientific s = toChars(value, std::nullopt);
    if (s.count <= kSignificantDigits) return s;
    const char next = s.digits[kSignificantDigits];
    if (next == '5' && s.count == kSignificantDigits + 1) return std::nullopt;
    s.count = kSignificantDigits;
    if (next < '5') return s;
    std::size_t i = kSignificantDigits;
    while (i > 0 && s.digits[i - 1] == '9') s.digits[--i] = '0';
    if (i > 0) {
        ++s.digits[i - 1];
    } else {  // 9.99...9 up to 10: one digit more in front
        s.digits[0] = '1';
        ++s.exponent;
    }
    return s;
}

}  // namespace

SignificantDigits significantDigits(double value) {
    // to_chars writes the digits exactly rounded to the nearest (ties to even), with the
    // exponent after rounding, as "-d.dddddddddddddde+XX" with a "." whatever the C library's
    // locale: printf's "%Le" would write the locale's decimal point (a comma under ru_RU).
    const std::optional<Scientific> quick = roundedFromShortest(value);
    const Scientific s = quick ? *quick : toChars(value, kSignificantDigits - 1);
    SignificantDigits out;
    out.negative = s.negative;
    out.exponent = s.exponent;
    out.count = std::min<std::size_t>(s.count, kSignificantDigits);
    std::copy(s.digits, s.digits + out.count, out.digits);
    while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
    return out;
}

std::string generalNumberText(double value, const uchet::Formats& formats) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    if (value == 0) return "0";  // -0 included

    const SignificantDigits significant = significantDigits(value);
    const bool negative = significant.negative;
    const int exponent = significant.exponent;
    const std::string_view kept(significant.digits, significant.count);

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
