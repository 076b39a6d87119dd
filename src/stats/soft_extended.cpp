#include "stats/soft_extended.h"

#include <bit>
#include <limits>

namespace stats {

namespace {

__extension__ typedef unsigned __int128 U128;  // GCC and Clang on 64-bit targets

constexpr int kBias = 16383;
constexpr std::uint16_t kMaxField = 0x7fff;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// The x87's default NaN, the result of an invalid operation (0 × ∞, ∞ − ∞, 0 / 0, ∞ / ∞).
constexpr SoftExtended kIndefinite = SoftExtended::fromBits(0xffff, kIntegerBit | kQuietBit);

// Unsupported: an encoding the x87 refuses as an operand (an unnormal, a pseudo-infinity or
// pseudo-NaN: no integer bit where one belongs); it makes the default NaN.
enum class Kind { Zero, Finite, Infinite, NaN, Unsupported };

// A value taken apart: for a finite one, Significand × 2^(Exponent − 63) with the significand's
// top bit set (subnormals normalised here, so the arithmetic sees one shape).
struct Parts {
    Kind kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Parts unpack(SoftExtended value) {
    const bool negative = (value.signExponent() >> 15) != 0;
    const int field = value.signExponent() & kMaxField;
    const std::uint64_t significand = value.significand();
    if (field != 0 && (significand & kIntegerBit) == 0) return {Kind::Unsupported, negative, 0, significand};
    if (field == kMaxField) {
        return {significand == kIntegerBit ? Kind::Infinite : Kind::NaN, negative, 0, significand};
    }
    if (field == 0) {
        if (significand == 0) return {Kind::Zero, negative, 0, 0};
        const int shift = std::countl_zero(significand);  // a subnormal (or pseudo-subnormal)
        return {Kind::Finite, negative, 1 - kBias - shift, significand << shift};
    }
    return {Kind::Finite, negative, field - kBias, significand};
}

SoftExtended pack(bool negative, int field, std::uint64_t significand) {
    return SoftExtended::fromBits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field), significand);
}

SoftExtended zero(bool negative) { return pack(negative, 0, 0); }
SoftExtended infinity(bool negative) { return pack(negative, kMaxField, kIntegerBit); }

int countLeadingZeros(U128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// value >> shift, with whether any one bit was shifted out.
U128 shiftRightSticky(U128 value, int shift, bool& sticky) {
    if (shift <= 0) return value;
    if (shift >= 128) {
        sticky |= value != 0;
        return 0;
    }
    sticky |= (value << (128 - shift)) != 0;
    return value >> shift;
}

// The extended value nearest to (m / 2^127 + a little, when sticky) × 2^exponent, ties to even;
// m is exact but for the sticky bits below its last one.
SoftExtended roundAndPack(bool negative, int exponent, U128 m, bool sticky) {
    if (m == 0) return zero(negative);
    const int shift = countLeadingZeros(m);
    m <<= shift;
    int field = exponent - shift + kBias;
    if (field <= 0) {  // below the normal range: fewer significand bits, down to zero
        m = shiftRightSticky(m, 1 - field, sticky);
        field = 0;
    }
    auto significand = static_cast<std::uint64_t>(m >> 64);
    const auto rest = static_cast<std::uint64_t>(m);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    if (rest > kHalf || (rest == kHalf && (sticky || (significand & 1) != 0))) {
        ++significand;
        if (significand == 0) {  // carried out of the top: 1.000… at the next exponent
            significand = kIntegerBit;
            ++field;
        } else if (field == 0 && (significand & kIntegerBit) != 0) {
            field = 1;  // rounded up from the largest subnormal to the least normal value
        }
    }
    if (field >= kMaxField) return infinity(negative);
    return pack(negative, field, significand);
}

bool eitherIs(Kind kind, const Parts& a, const Parts& b) { return a.kind == kind || b.kind == kind; }

// A NaN operand's result as the x87 makes it: quietened; of a signalling and a quiet NaN the
// quiet one, of two alike the one with the larger significand.
SoftExtended propagateNaN(SoftExtended a, SoftExtended b, const Parts& pa, const Parts& pb) {
    if (eitherIs(Kind::Unsupported, pa, pb)) return kIndefinite;
    const auto quiet = [](SoftExtended v) {
        return SoftExtended::fromBits(v.signExponent(), v.significand() | kQuietBit);
    };
    if (pa.kind != Kind::NaN || pb.kind != Kind::NaN) return quiet(pa.kind == Kind::NaN ? a : b);
    const bool aQuiet = (a.significand() & kQuietBit) != 0;
    const bool bQuiet = (b.significand() & kQuietBit) != 0;
    if (aQuiet != bQuiet) return aQuiet ? a : b;
    if (a.significand() != b.significand()) return quiet(a.significand() > b.significand() ? a : b);
    return quiet(a.signExponent() < b.signExponent() ? a : b);  // equal: the positive one
}

}  // namespace

SoftExtended::SoftExtended(std::int32_t value) {
    if (value == 0) return;
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto m = static_cast<std::uint32_t>(magnitude);
    const int shift = std::countl_zero(std::uint64_t{m});
    *this = pack(negative, 63 - shift + kBias, std::uint64_t{m} << shift);
}

SoftExtended::SoftExtended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7ff) {
        // Loading a signalling NaN quietens it, as the x87's load does.
        *this =
            mantissa == 0 ? infinity(negative) : pack(negative, kMaxField, kIntegerBit | kQuietBit | (mantissa << 11));
    } else if (field == 0) {
        if (mantissa == 0) {
            *this = zero(negative);
        } else {
            const int shift = std::countl_zero(mantissa);
            *this = pack(negative, -1011 - shift + kBias, mantissa << shift);
        }
    } else {
        *this = pack(negative, field - 1023 + kBias, kIntegerBit | (mantissa << 11));
    }
}

double SoftExtended::toDouble() const {
    const Parts p = unpack(*this);
    const std::uint64_t sign = p.negative ? std::uint64_t{1} << 63 : 0;
    constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << 52) - 1;
    switch (p.kind) {
        case Kind::Zero: return std::bit_cast<double>(sign);
        case Kind::Infinite: return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
        case Kind::NaN:  // quietened, its top fraction bits kept
            return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52) | ((p.significand >> 11) & kMantissaMask) |
                                         (std::uint64_t{1} << 51));
        case Kind::Unsupported: return -std::numeric_limits<double>::quiet_NaN();  // the default NaN
        case Kind::Finite: break;
    }
    // Keep 53 bits, fewer below the least normal double (2^-1022).
    const int shift = p.exponent >= -1022 ? 11 : 11 + (-1022 - p.exponent);
    if (shift >= 65) return std::bit_cast<double>(sign);  // below half the least subnormal
    const U128 m = U128{p.significand} << 64;
    const int cut = 64 + shift;  // m's bits below this one are rounded away
    std::uint64_t kept = cut >= 128 ? 0 : static_cast<std::uint64_t>(m >> cut);
    const U128 rest = cut >= 128 ? m : m - (U128{kept} << cut);
    const U128 half = U128{1} << (cut - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    if (p.exponent < -1022) return std::bit_cast<double>(sign | kept);  // 2^52 is the least normal
    int exponent = p.exponent;
    if (kept == std::uint64_t{1} << 53) {
        kept >>= 1;
        ++exponent;
    }
    if (exponent > 1023) return std::bit_cast<double>(sign | (std::uint64_t{0x7ff} << 52));
    return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(exponent + 1023) << 52) | (kept & kMantissaMask));
}

std::int64_t SoftExtended::roundToInt64() const {
    constexpr std::int64_t kIndefinite = std::numeric_limits<std::int64_t>::min();
    const Parts p = unpack(*this);
    if (p.kind == Kind::Zero) return 0;
    if (p.kind != Kind::Finite || p.exponent >= 63) return kIndefinite;
    if (p.exponent < -1) return 0;    // below one half
    const int cut = 63 - p.exponent;  // 1 to 64 fraction bits
    const U128 m = p.significand;
    auto whole = static_cast<std::uint64_t>(m >> cut);
    const U128 rest = m - (U128{whole} << cut);
    const U128 half = U128{1} << (cut - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    if (whole > (std::uint64_t{1} << 63) - 1) return kIndefinite;
    const auto magnitude = static_cast<std::int64_t>(whole);
    return p.negative ? -magnitude : magnitude;
}

SoftExtended operator+(SoftExtended a, SoftExtended b) {
    const Parts pa = unpack(a);
    const Parts pb = unpack(b);
    if (eitherIs(Kind::NaN, pa, pb) || eitherIs(Kind::Unsupported, pa, pb)) return propagateNaN(a, b, pa, pb);
    if (pa.kind == Kind::Infinite || pb.kind == Kind::Infinite) {
        if (pa.kind == Kind::Infinite && pb.kind == Kind::Infinite && pa.negative != pb.negative) return kIndefinite;
        return infinity(pa.kind == Kind::Infinite ? pa.negative : pb.negative);
    }
    if (pa.kind == Kind::Zero && pb.kind == Kind::Zero) return zero(pa.negative && pb.negative);
    if (pa.kind == Kind::Zero) return b;
    if (pb.kind == Kind::Zero) return a;

    // The larger magnitude first, the other shifted to its exponent with 63 spare bits below.
    const bool aLarger = pa.exponent != pb.exponent ? pa.exponent > pb.exponent : pa.significand >= pb.significand;
    const Parts& big = aLarger ? pa : pb;
    const Parts& small = aLarger ? pb : pa;
    bool sticky = false;
    const U128 bigBits = U128{big.significand} << 63;
    const U128 smallBits = shiftRightSticky(U128{small.significand} << 63, big.exponent - small.exponent, sticky);
    if (big.negative == small.negative)
        return roundAndPack(big.negative, big.exponent + 1, bigBits + smallBits, sticky);
    U128 difference = bigBits - smallBits;
    if (difference == 0 && !sticky) return zero(false);  // x − x is +0 when rounding to nearest
    // The shifted-out bits were subtracted too: the exact difference lies just below this one.
    if (sticky) --difference;
    return roundAndPack(big.negative, big.exponent + 1, difference, sticky);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const Parts pa = unpack(a);
    const Parts pb = unpack(b);
    if (eitherIs(Kind::NaN, pa, pb) || eitherIs(Kind::Unsupported, pa, pb)) return propagateNaN(a, b, pa, pb);
    const bool negative = pa.negative != pb.negative;
    if (pa.kind == Kind::Infinite || pb.kind == Kind::Infinite) {
        if (pa.kind == Kind::Zero || pb.kind == Kind::Zero) return kIndefinite;
        return infinity(negative);
    }
    if (pa.kind == Kind::Zero || pb.kind == Kind::Zero) return zero(negative);
    const U128 product = U128{pa.significand} * pb.significand;  // 2^126 to below 2^128
    return roundAndPack(negative, pa.exponent + pb.exponent + 1, product, false);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    const Parts pa = unpack(a);
    const Parts pb = unpack(b);
    if (eitherIs(Kind::NaN, pa, pb) || eitherIs(Kind::Unsupported, pa, pb)) return propagateNaN(a, b, pa, pb);
    const bool negative = pa.negative != pb.negative;
    if (pa.kind == Kind::Infinite) return pb.kind == Kind::Infinite ? kIndefinite : infinity(negative);
    if (pb.kind == Kind::Infinite) return zero(negative);
    if (pb.kind == Kind::Zero) return pa.kind == Kind::Zero ? kIndefinite : infinity(negative);
    if (pa.kind == Kind::Zero) return zero(negative);

    // A 64-bit quotient with its top bit set, then 64 more bits and whether anything remains.
    int exponent = pa.exponent - pb.exponent;
    U128 numerator = U128{pa.significand} << 63;
    if (pa.significand < pb.significand) {
        numerator <<= 1;
        --exponent;
    }
    const U128 quotient = numerator / pb.significand;
    const U128 remainder = numerator % pb.significand;
    const U128 fraction = (remainder << 64) / pb.significand;
    const bool sticky = (remainder << 64) % pb.significand != 0;
    return roundAndPack(negative, exponent, (quotient << 64) | fraction, sticky);
}

}  // namespace stats
