#pragma once

#include <cstdint>

#include "stats/soft_extended.h"

#if !UCHET_SOFT_EXTENDED
#include <cmath>
#include <cstring>
#include <limits>
#endif

namespace stats {

// The one type in which the figures' sums, products and quotients are formed: the x87 80-bit
// extended format, rounded to a double where a figure is stored. Where the processor computes
// that format itself (x86-64) it is long double, inline; elsewhere, or when the build asks for it
// (UCHET_SOFT_EXTENDED), it is SoftExtended, which gives the same bits.
#if UCHET_SOFT_EXTENDED
using Extended = SoftExtended;
#else
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "the native path needs long double to be the x87 extended format");

class NativeExtended {
public:
    constexpr NativeExtended() = default;
    explicit constexpr NativeExtended(std::int32_t value) : value_(value) {}
    explicit constexpr NativeExtended(double value) : value_(value) {}

    static NativeExtended fromBits(std::uint16_t signExponent, std::uint64_t significand) {
        unsigned char image[sizeof(long double)] = {};
        std::memcpy(image, &significand, sizeof significand);
        std::memcpy(image + sizeof significand, &signExponent, sizeof signExponent);
        NativeExtended value;
        std::memcpy(&value.value_, image, sizeof image);
        return value;
    }
    std::uint16_t signExponent() const {
        std::uint16_t signExponent;
        std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value_) + 8, sizeof signExponent);
        return signExponent;
    }
    std::uint64_t significand() const {
        std::uint64_t significand;
        std::memcpy(&significand, &value_, sizeof significand);
        return significand;
    }

    double toDouble() const { return static_cast<double>(value_); }
    // Nearest whole number, a value halfway between two going to the even one, without
    // depending on the floating-point rounding mode in force.
    std::int64_t roundToInt64() const {
        const long double below = std::floor(value_);
        const long double fraction = value_ - below;  // exact
        long double whole = below;
        if (fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0)) whole = below + 1;
        return static_cast<std::int64_t>(whole);
    }

    friend NativeExtended operator+(NativeExtended a, NativeExtended b) { return of(a.value_ + b.value_); }
    friend NativeExtended operator*(NativeExtended a, NativeExtended b) { return of(a.value_ * b.value_); }
    friend NativeExtended operator/(NativeExtended a, NativeExtended b) { return of(a.value_ / b.value_); }

private:
    static NativeExtended of(long double value) {
        NativeExtended result;
        result.value_ = value;
        return result;
    }
    long double value_ = 0;
};

using Extended = NativeExtended;
#endif

}  // namespace stats
