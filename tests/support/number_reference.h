#pragma once
// What a number field's text should read as, worked out the slow, plain way: the text is cut at
// its exponent letter and its point, every piece checked on its own, and the value kept as an
// arbitrary-length digit string and compared in exact integer arithmetic. Nothing here calls
// the table layer or a library number reader, so a fault there cannot hide in the expectation.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numref {

__extension__ typedef unsigned __int128 Uint128;  // GCC and Clang both have it

// Unsigned integers of any size, little-endian in base 2^32: just what the comparisons need.
class BigUint {
public:
    explicit BigUint(std::uint64_t v = 0) {
        while (v) {
            limbs_.push_back(static_cast<std::uint32_t>(v));
            v >>= 32;
        }
    }
    static BigUint fromDecimal(std::string_view digits) {
        BigUint n;
        for (char c : digits) n.multiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
        return n;
    }
    void multiplyAdd(std::uint32_t factor, std::uint32_t add = 0) {
        std::uint64_t carry = add;
        for (auto& limb : limbs_) {
            const std::uint64_t v = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
        trim();
    }
    void add(const BigUint& other) {
        limbs_.resize(std::max(limbs_.size(), other.limbs_.size()) + 1, 0);
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            const std::uint64_t v = std::uint64_t{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
            limbs_[i] = static_cast<std::uint32_t>(v);
            carry = v >> 32;
        }
        trim();
    }
    void timesPowerOfTen(std::int64_t n) {
        for (; n >= 9; n -= 9) multiplyAdd(1000000000);
        for (; n > 0; --n) multiplyAdd(10);
    }
    void timesPowerOfTwo(std::int64_t n) {
        if (limbs_.empty() || n <= 0) return;
        const auto words = static_cast<std::size_t>(n / 32);
        const unsigned bits = static_cast<unsigned>(n % 32);
        limbs_.insert(limbs_.begin(), words, 0);
        if (bits) {
            std::uint32_t carry = 0;
            for (std::size_t i = words; i < limbs_.size(); ++i) {
                const std::uint32_t next = limbs_[i] >> (32 - bits);
                limbs_[i] = (limbs_[i] << bits) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
    }
    friend int compare(const BigUint& a, const BigUint& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// A text's value: (negative ? -1 : 1) * digits * 10^exponent, digits without leading or trailing
// zeros ("" for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

enum class Kind { Blank, NotANumber, Number };

struct Reading {
    Kind kind = Kind::NotANumber;
    Decimal value;
};

inline bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Blanks and NULs on either side are padding; what is left must be
// [sign] digits [. digits] [E|e [sign] digits], with a digit before or after the point.
inline Reading read(std::string_view bytes) {
    const auto pad = [](char c) { return c == ' ' || c == '\0'; };
    while (!bytes.empty() && pad(bytes.front())) bytes.remove_prefix(1);
    while (!bytes.empty() && pad(bytes.back())) bytes.remove_suffix(1);
    Reading r;
    if (bytes.empty()) {
        r.kind = Kind::Blank;
        return r;
    }
    std::string_view mantissa = bytes, power;
    bool hasPower = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 'e' || bytes[i] == 'E') {
            mantissa = bytes.substr(0, i);
            power = bytes.substr(i + 1);
            hasPower = true;
            break;
        }
    }
    if (!mantissa.empty() && (mantissa[0] == '+' || mantissa[0] == '-')) {
        r.value.negative = mantissa[0] == '-';
        mantissa.remove_prefix(1);
    }
    std::string_view whole = mantissa, fraction;
    if (const auto point = mantissa.find('.'); point != std::string_view::npos) {
        whole = mantissa.substr(0, point);
        fraction = mantissa.substr(point + 1);
    }
    if (whole.empty() && fraction.empty()) return r;
    if (!allDigits(whole) || !allDigits(fraction)) return r;  // also a second point or sign
    std::int64_t exponent = 0;
    if (hasPower) {
        bool negativePower = false;
        if (!power.empty() && (power[0] == '+' || power[0] == '-')) {
            negativePower = power[0] == '-';
            power.remove_prefix(1);
        }
        if (power.empty() || !allDigits(power)) return r;
        // Exponents of more than a few digits say "too large" or "too small" whatever the
        // digits; capping them keeps the arithmetic small without changing any outcome here.
        for (char c : power) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 100000);
        if (negativePower) exponent = -exponent;
    }
    std::string digits = std::string(whole) + std::string(fraction);
    exponent -= static_cast<std::int64_t>(fraction.size());
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        r.kind = Kind::Number;
        r.value = Decimal{r.value.negative, "", 0};
        return r;
    }
    digits.erase(0, first);
    while (digits.back() == '0') digits.pop_back(), ++exponent;
    r.kind = Kind::Number;
    r.value.digits = digits;
    r.value.exponent = exponent;
    return r;
}

// The integer reading's expectation: the value, or the words of its refusal.
struct IntegerExpectation {
    std::optional<std::int32_t> value;
    std::string problem;  // "which is not a number", ... (empty when there is a value)
};

inline IntegerExpectation expectInteger(std::string_view bytes) {
    const Reading r = read(bytes);
    if (r.kind == Kind::Blank) return {0, {}};
    if (r.kind == Kind::NotANumber) return {std::nullopt, "which is not a number"};
    const Decimal& d = r.value;
    if (d.digits.empty()) return {0, {}};
    if (d.exponent < 0) return {std::nullopt, "which is not a whole number"};
    const std::string range = "which is outside the 32-bit integer range";
    if (static_cast<std::int64_t>(d.digits.size()) + d.exponent > 30) return {std::nullopt, range};
    Uint128 magnitude = 0;
    for (char c : d.digits) magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    for (std::int64_t i = 0; i < d.exponent; ++i) magnitude *= 10;
    const Uint128 limit = d.negative ? (Uint128(1) << 31) : (Uint128(1) << 31) - 1;
    if (magnitude > limit) return {std::nullopt, range};
    const auto v = static_cast<std::int64_t>(magnitude);
    return {static_cast<std::int32_t>(d.negative ? -v : v), {}};
}

// A positive double (or zero, or infinity standing for 2^1024, the first power of two past the
// largest double) as mantissa * 2^exponent with an integer mantissa.
struct Binary {
    std::uint64_t mantissa;
    std::int64_t exponent;
};

inline Binary binaryOf(double x) {
    if (x == 0) return {0, 0};
    if (std::isinf(x)) return {std::uint64_t{1} << 52, 1024 - 52};
    int e = 0;
    const double m = std::frexp(x, &e);                                   // x = m * 2^e with 0.5 <= m < 1, exactly
    const std::int64_t exponent = std::max<std::int64_t>(e - 53, -1074);  // subnormals have fewer bits
    return {static_cast<std::uint64_t>(std::ldexp(m, static_cast<int>(e - exponent))), exponent};
}

// A finite double's exact value: every binary fraction has a finite decimal expansion,
// mantissa * 2^exponent = mantissa * 5^-exponent * 10^exponent for a negative exponent. Worked
// out on decimal digit strings, school-book, with no library conversion.
inline Decimal exactDecimal(double x) {
    Decimal d;
    d.negative = std::signbit(x);
    if (x == 0) return d;
    const Binary b = binaryOf(std::fabs(x));
    std::string digits = std::to_string(b.mantissa);
    const auto times = [&digits](unsigned factor) {
        unsigned carry = 0;
        for (std::size_t i = digits.size(); i-- > 0;) {
            const unsigned v = static_cast<unsigned>(digits[i] - '0') * factor + carry;
            digits[i] = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        for (; carry; carry /= 10) digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    };
    for (std::int64_t i = 0; i < b.exponent; ++i) times(2);
    for (std::int64_t i = 0; i < -b.exponent; ++i) times(5);
    d.exponent = std::min<std::int64_t>(b.exponent, 0);
    while (digits.back() == '0') digits.pop_back(), ++d.exponent;
    d.digits = digits;
    return d;
}

// Compares the magnitude of d (not zero) with the point halfway between the doubles 0 <= a < b.
inline int compareWithMidpoint(const Decimal& d, double a, double b) {
    const Binary x = binaryOf(a), y = binaryOf(b);
    const std::int64_t low = a == 0 ? y.exponent : std::min(x.exponent, y.exponent);
    // The midpoint is (x.m 2^(x.e - low) + y.m 2^(y.e - low)) * 2^(low - 1); the two exponents
    // differ by at most one, so the sum fits 128 bits.
    const Uint128 sum = (a == 0 ? 0 : static_cast<Uint128>(x.mantissa) << (x.exponent - low)) +
                        (static_cast<Uint128>(y.mantissa) << (y.exponent - low));
    BigUint right(static_cast<std::uint64_t>(sum >> 64));
    right.timesPowerOfTwo(64);
    right.add(BigUint(static_cast<std::uint64_t>(sum)));
    BigUint left = BigUint::fromDecimal(d.digits);
    if (d.exponent >= 0)
        left.timesPowerOfTen(d.exponent);
    else
        right.timesPowerOfTen(-d.exponent);
    const std::int64_t power2 = low - 1;
    if (power2 >= 0)
        right.timesPowerOfTwo(power2);
    else
        left.timesPowerOfTwo(-power2);
    return compare(left, right);
}

// Whether the float reading's outcome for bytes is right: the correctly rounded double (ties to
// the even mantissa, the sign kept, also on zero); a refusal "which is not a number" for a text
// that is none; "which is outside the range of a floating-point number" for a value that
// rounds to infinity, or to zero without being zero. Empty when right, else what is wrong.
inline std::string judgeFloat(std::string_view bytes, bool ok, double value, std::string_view problem) {
    const auto shown = [](double v) {
        char text[40];
        return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::hex).ptr);
    };
    const auto expectRefusal = [&](std::string_view expected) -> std::string {
        if (ok) return "read as " + shown(value) + ", should be refused '" + std::string(expected) + "'";
        if (problem != expected)
            return "refused '" + std::string(problem) + "', should be '" + std::string(expected) + "'";
        return {};
    };
    const Reading r = read(bytes);
    if (r.kind == Kind::NotANumber) return expectRefusal("which is not a number");
    const Decimal& d = r.value;
    const bool zero = r.kind == Kind::Blank || d.digits.empty();
    if (!zero) {
        constexpr std::string_view kRange = "which is outside the range of a floating-point number";
        // 10^(magnitude - 1) <= |value| < 10^magnitude: far outside, no arithmetic is needed.
        const std::int64_t magnitude = static_cast<std::int64_t>(d.digits.size()) + d.exponent;
        if (magnitude > 310 || magnitude < -324) return expectRefusal(kRange);
        constexpr double kTiny = std::numeric_limits<double>::denorm_min();
        constexpr double kLargest = std::numeric_limits<double>::max();
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        if (compareWithMidpoint(d, 0, kTiny) <= 0 || compareWithMidpoint(d, kLargest, kInfinity) >= 0)
            return expectRefusal(kRange);
    }
    if (!ok) return "refused '" + std::string(problem) + "', should be read";
    if (zero) {
        const bool negativeZero = r.kind == Kind::Number && d.negative;
        if (value != 0 || std::signbit(value) != negativeZero) return "zero read as " + shown(value);
        return {};
    }
    if (std::signbit(value) != d.negative) return "read as " + shown(value) + ": the sign is wrong";
    const double x = std::fabs(value);
    if (!(x > 0) || std::isinf(x)) return "read as " + shown(value);
    const int below = compareWithMidpoint(d, std::nextafter(x, 0.0), x);
    const int above = compareWithMidpoint(d, x, std::nextafter(x, std::numeric_limits<double>::infinity()));
    if (below < 0 || above > 0) return "read as " + shown(value) + ", which is not the nearest double";
    if ((below == 0 || above == 0) && binaryOf(x).mantissa % 2 != 0)
        return "read as " + shown(value) + ": a tie not rounded to the even neighbour";
    return {};
}

}  // namespace numref
