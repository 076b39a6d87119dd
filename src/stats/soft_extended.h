#pragma once

#include <cstdint>

namespace stats {

// The x87 80-bit extended format computed with integers, for processors that have no such
// arithmetic (arm64, where GCC's long double is the 128-bit IEEE format): a sign, a 15-bit
// exponent and a 64-bit significand with its integer bit, every result rounded to nearest with
// ties to even, subnormals, infinities and NaNs as the x87 unit makes them. The figures depend on
// each of those roundings, so this is bit for bit what the x87 computes, not an approximation.
class SoftExtended {
public:
    constexpr SoftExtended() = default;  // +0
    explicit SoftExtended(std::int32_t value);
    explicit SoftExtended(double value);  // exact: every double is an extended value

    // The value whose 10-byte image is these two fields (sign and exponent, then significand).
    static constexpr SoftExtended fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        SoftExtended value;
        value.signExponent_ = signExponent;
        value.significand_ = significand;
        return value;
    }
    constexpr std::uint16_t signExponent() const { return signExponent_; }
    constexpr std::uint64_t significand() const { return significand_; }

    // Rounded to nearest, ties to even, with overflow to infinity and underflow through the
    // double's subnormals to zero.
    double toDouble() const;
    // The nearest whole number, ties to even; the x87's integer indefinite (INT64_MIN) for a NaN,
    // an infinity or a value out of range.
    std::int64_t roundToInt64() const;

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);

private:
    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

}  // namespace stats
