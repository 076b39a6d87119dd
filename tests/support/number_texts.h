#pragma once
// Number field texts of widths 1 to 20 in the forms dBASE writers and damaged records leave:
// padding of blanks or NULs on the left, the right or both, signs, leading zeros, a trailing
// point, zero decimals, real fractions, exponents with and without a sign, a lone E, two
// points, letters, a lone sign or point, values at and beyond the 32-bit limits, doubles near
// their rounding ties, and bytes at random. Seeded: the same seed gives the same texts.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <iterator>

namespace numref {

// NULs and other control or non-ASCII bytes shown as \xNN, so a failing text can be typed back in.
inline std::string visible(std::string_view bytes) {
    std::string out = "'";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "'";
}

class FieldTextGenerator {
public:
    static constexpr std::size_t kMaxWidth = 20;

    explicit FieldTextGenerator(std::uint64_t seed) : random_(seed) {}

    // The bytes of one field: a text padded to the field's width.
    std::string next() { return padded(core()); }

private:
    std::size_t upTo(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random_); }
    bool chance(int percent) { return static_cast<int>(upTo(99)) < percent; }
    char digit() { return static_cast<char>('0' + upTo(9)); }
    std::string digits(std::size_t min, std::size_t max) {
        std::string out;
        const std::size_t n = min + upTo(max - min);
        for (std::size_t i = 0; i < n; ++i) out += digit();
        return out;
    }
    std::string sign() {
        switch (upTo(3)) {
            case 0: return "-";
            case 1: return "+";
            default: return "";
        }
    }
    std::string exponent() {
        return std::string(1, chance(50) ? 'E' : 'e') + sign() + digits(chance(10) ? 0 : 1, chance(5) ? 12 : 3);
    }
    std::string leadingZeros() { return chance(25) ? std::string(upTo(4), '0') : ""; }

    // Whole numbers near the 32-bit limits, written whole, with a point, or scaled.
    std::string nearLimit() {
        const std::int64_t limit = std::int64_t{1} << 31;
        const std::int64_t v = (chance(50) ? limit : -limit) + static_cast<std::int64_t>(upTo(8)) - 4 +
                               (chance(20) ? static_cast<std::int64_t>(upTo(2000)) - 1000 : 0);
        std::string text = std::to_string(v < 0 ? -v : v);
        const std::string s = v < 0 ? "-" : sign();
        switch (upTo(4)) {
            case 0: return s + text + ".";
            case 1: return s + text + (chance(50) ? ".0" : ".00");
            case 2: {  // 2147483648 as 214748364.8E1, 2.147483648E9, 21474836480E-1
                const std::size_t point = 1 + upTo(text.size() - 1);
                return s + text.substr(0, point) + "." + text.substr(point) + "E" + std::to_string(text.size() - point);
            }
            case 3: return s + text + "0E-1";
            default: return s + text;
        }
    }

    // Doubles written with ten to fifteen significant digits, and the exact points halfway
    // between two doubles above 2^53 (whole numbers), which must round to the even one.
    std::string nearDouble() {
        char text[64];
        if (chance(50)) {
            const double x = std::ldexp(1.0 + std::uniform_real_distribution<double>(0, 1)(random_),
                                        static_cast<int>(upTo(2100)) - 1075);
            const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific,
                                           static_cast<int>(9 + upTo(5)));
            return std::string(text, end.ptr);
        }
        const std::uint64_t base = (std::uint64_t{1} << (53 + upTo(10))) + (random_() >> 12);
        const unsigned shift = static_cast<unsigned>(std::bit_width(base) - 53);
        const std::uint64_t spacing = std::uint64_t{1} << shift;
        std::uint64_t halfway = (base & ~(spacing - 1)) + spacing / 2;
        if (chance(30)) halfway += chance(50) ? 1 : -1;  // just off the tie
        return std::to_string(halfway);
    }

    std::string soup() {
        static constexpr std::string_view kBytes{"0123456789+-.eE aN,x\0\t/", 23};
        std::string out;
        const std::size_t n = 1 + upTo(kMaxWidth - 1);
        for (std::size_t i = 0; i < n; ++i) out += kBytes[upTo(kBytes.size() - 1)];
        return out;
    }

    std::string fixed() {
        static constexpr std::string_view kTexts[] = {"abc",
                                                      "12a",
                                                      "N/A",
                                                      "1-2",
                                                      "++5",
                                                      "5-",
                                                      "1 2",
                                                      "inf",
                                                      "nan",
                                                      "0x10",
                                                      "1,5",
                                                      "INF",
                                                      "-inf",
                                                      "E",
                                                      "e",
                                                      "+",
                                                      "-",
                                                      ".",
                                                      "+.",
                                                      "-.",
                                                      "..",
                                                      "1..2",
                                                      "1.2.3",
                                                      "3E",
                                                      "E3",
                                                      ".E1",
                                                      "1.E",
                                                      "1e+",
                                                      "1e-",
                                                      "--1",
                                                      "+-1",
                                                      "1e1.5",
                                                      "1e1e1",
                                                      "1.5e",
                                                      "26.",
                                                      "52.",
                                                      "26.5",
                                                      "25E-1",
                                                      "2900E-2",
                                                      "35E0",
                                                      "-0",
                                                      "-0.",
                                                      "0.0",
                                                      "00000000000000000026",
                                                      "2147483647",
                                                      "2147483648",
                                                      "-2147483648",
                                                      "-2147483649",
                                                      "1E-999999999",
                                                      "1E999999999",
                                                      "0E99999999",
                                                      "0.0E999999999",
                                                      "2.4703282292062327e-324",
                                                      "2.4703282292062328e-324",
                                                      "4.9406564584124654e-324",
                                                      "1.7976931348623157e308",
                                                      "1.7976931348623158e308",
                                                      "1.7976931348623159e308",
                                                      "2.2250738585072011e-308",
                                                      "0.1",
                                                      "9007199254740993",
                                                      "\xd9\xa3",
                                                      "\xff",
                                                      "1\t",
                                                      "12\x01",
                                                      "٣.٥",
                                                      "1e0000000000000000",
                                                      "-.0e-0"};
        return std::string(kTexts[upTo(std::size(kTexts) - 1)]);
    }

    std::string mutated(std::string text) {
        static constexpr std::string_view kBytes{"0123456789+-.eE a\0", 18};
        const char c = kBytes[upTo(kBytes.size() - 1)];
        const std::size_t at = upTo(text.size());
        switch (upTo(2)) {
            case 0: text.insert(at, 1, c); break;
            case 1:
                if (at < text.size()) text[at] = c;
                break;
            default:
                if (at < text.size()) text.erase(at, 1);
                break;
        }
        return text;
    }

    std::string core() {
        std::string text;
        switch (upTo(13)) {
            case 0: text = leadingZeros() + digits(1, 12); break;
            case 1: text = sign() + leadingZeros() + digits(1, 10); break;
            case 2: text = sign() + digits(1, 8) + "."; break;  // a trailing point
            case 3: text = sign() + digits(1, 8) + (chance(50) ? ".0" : ".00") + (chance(20) ? "0" : ""); break;
            case 4: text = sign() + digits(0, 8) + "." + digits(1, 6); break;
            case 5: text = sign() + digits(1, 6) + (chance(50) ? "." + digits(0, 4) : "") + exponent(); break;
            case 6: text = nearLimit(); break;
            case 7: text = nearDouble(); break;
            case 8: text = fixed(); break;
            case 9: text = soup(); break;
            case 10: text = sign() + digits(1, 18) + (chance(50) ? "." : "") + std::string(upTo(3), '0'); break;
            case 11: break;  // a blank field
            default: text = mutated(sign() + digits(1, 6) + "." + digits(0, 3) + (chance(50) ? exponent() : "")); break;
        }
        if (text.size() > kMaxWidth) text.resize(kMaxWidth);
        return text;
    }

    std::string padded(std::string text) {
        const std::size_t room = kMaxWidth - text.size();
        const std::size_t pad = text.empty() ? 1 + upTo(room - 1) : chance(30) ? 0 : upTo(room);
        const char padByte = chance(15) ? '\0' : ' ';
        switch (upTo(3)) {
            case 0: return std::string(pad, padByte) + text;  // right-aligned, as dBASE writes
            case 1: return text + std::string(pad, padByte);
            case 2: {
                const std::size_t left = upTo(pad);
                return std::string(left, padByte) + text + std::string(pad - left, chance(50) ? padByte : ' ');
            }
            default: return text.empty() ? std::string(pad, padByte) : text;
        }
    }

    std::mt19937_64 random_;
};

}  // namespace numref
