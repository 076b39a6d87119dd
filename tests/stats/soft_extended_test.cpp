// Our integer 80-bit arithmetic against the x87 itself: every result compared as its 10-byte
// image, on random operands of every class and on operands made to fall on rounding ties.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "stats/bottling_lines.h"
#include "stats/soft_extended.h"

using stats::SoftExtended;

namespace {

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

struct Image {
    std::uint16_t signExponent;
    std::uint64_t significand;
    bool operator==(const Image&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Image& image) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", image.signExponent,
                  static_cast<unsigned long long>(image.significand));
    return out << text;
}

Image ImageOf(SoftExtended value) { return {value.SignExponent(), value.Significand()}; }

#if defined(__x86_64__) || defined(__i386__)
static_assert(std::numeric_limits<long double>::digits == 64);

// A fresh seed each run unless UCHET_EXTENDED_SEED gives one; every failure names it.
std::uint64_t Seed() {
    if (const char* s = std::getenv("UCHET_EXTENDED_SEED")) return std::strtoull(s, nullptr, 10);
    return std::random_device{}();
}

// Random extended values of every class, most of them normal, the rest near the ends of the
// range, subnormal, zero, infinite or NaN.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    Image any() {
        const std::uint16_t sign = bit() ? 0x8000 : 0;
        switch (below(16)) {
            case 0: return {static_cast<std::uint16_t>(sign | below(3)), random_() & ~kIntegerBit};  // subnormal, tiny
            case 1: return {static_cast<std::uint16_t>(sign | (0x7ffe - below(3))), random_() | kIntegerBit};  // huge
            case 2: return {sign, 0};
            case 3: return {static_cast<std::uint16_t>(sign | 0x7fff), bit() ? kIntegerBit : random_() | kIntegerBit};
            case 4: return {static_cast<std::uint16_t>(sign | (1 + below(0x7ffe))), random_() | kIntegerBit};
            default: return near(16383);  // around 1, where the figures live
        }
    }
    // A normal value whose exponent is within 70 of the given field, so that sums cancel,
    // carry and shift out bits; short significands now and then, for exact results and ties.
    Image near(int field) {
        const int shifted = std::clamp(field + static_cast<int>(below(141)) - 70, 1, 0x7ffe);
        std::uint64_t significand = random_() | kIntegerBit;
        if (bit()) significand &= ~std::uint64_t{0} << below(64);
        return {static_cast<std::uint16_t>((bit() ? 0x8000 : 0) | shifted), significand};
    }
    double anyDouble() {
        // Any bits (NaNs, infinities, subnormals among them), or any sign and fraction with an
        // exponent of a finite value.
        std::uint64_t bits = random_();
        if (below(8) != 0) bits = (bits & ~(std::uint64_t{0x7ff} << 52)) | (below(0x7ff) << 52);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::int32_t anyInt32() {
        return static_cast<std::int32_t>(below(4) == 0 ? random_() : random_() >> below(64));
    }
    std::uint64_t below(std::uint64_t n) { return random_() % n; }
    bool bit() { return (random_() & 1) != 0; }

private:
    std::mt19937_64 random_;
};

long double Native(Image image) {
    long double value = 0;
    std::memcpy(&value, &image.significand, sizeof image.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &image.signExponent, sizeof image.signExponent);
    return value;
}

Image ImageOf(long double value) {
    Image image;
    std::memcpy(&image.significand, &value, sizeof image.significand);
    std::memcpy(&image.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof image.signExponent);
    return image;
}

SoftExtended Soft(Image image) { return SoftExtended::FromBits(image.signExponent, image.significand); }

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

constexpr int kRounds = 1'000'000;

// The three operations on one pair, compared; the operands' images are in the failure message.
void ExpectSameArithmetic(Image a, Image b, std::uint64_t seed) {
    const long double x = Native(a);
    const long double y = Native(b);
    // volatile: the x87 instruction itself, not the compiler's constant folding
    volatile long double sum = x + y, product = x * y, quotient = x / y;
    ASSERT_EQ(ImageOf(Soft(a) + Soft(b)), ImageOf(sum)) << a << " + " << b << ", seed " << seed;
    ASSERT_EQ(ImageOf(Soft(a) * Soft(b)), ImageOf(product)) << a << " * " << b << ", seed " << seed;
    ASSERT_EQ(ImageOf(Soft(a) / Soft(b)), ImageOf(quotient)) << a << " / " << b << ", seed " << seed;
}

TEST(SoftExtended, ArithmeticMatchesTheX87OnRandomOperands) {
    const std::uint64_t seed = Seed();
    Operands operands(seed);
    for (int i = 0; i < kRounds; ++i) {
        const Image a = operands.any();
        ExpectSameArithmetic(a, operands.any(), seed);
        ExpectSameArithmetic(a, operands.near(a.signExponent & 0x7fff), seed);
        if (HasFatalFailure()) return;
    }
}

TEST(SoftExtended, ArithmeticMatchesTheX87OnTies) {
    const std::uint64_t seed = Seed();
    Operands operands(seed);
    for (int i = 0; i < kRounds; ++i) {
        const Image a = operands.near(16383);
        const int field = a.signExponent & 0x7fff;
        const std::uint16_t sign = operands.bit() ? 0x8000 : 0;
        // Half the last place of a, or a short value just beside it: sums that land on a tie.
        const Image half{static_cast<std::uint16_t>(sign | (field - 64)), kIntegerBit};
        const Image beside{static_cast<std::uint16_t>(sign | (field - 63 + static_cast<int>(operands.below(3)))),
                           kIntegerBit | (operands.below(4) << 61)};
        // 1.5 × 2^k, or 1 + 2^-j: products of an odd significand that need one bit more.
        const Image threeHalves{static_cast<std::uint16_t>(sign | (16383 + operands.below(5))), kIntegerBit | kIntegerBit >> 1};
        const Image onePlus{static_cast<std::uint16_t>(sign | 16383), kIntegerBit | kIntegerBit >> (1 + operands.below(63))};
        const Image odd{a.signExponent, a.significand | 1};
        ExpectSameArithmetic(a, half, seed);
        ExpectSameArithmetic(a, beside, seed);
        ExpectSameArithmetic(odd, threeHalves, seed);
        ExpectSameArithmetic(odd, onePlus, seed);
        // The same near the subnormals, where fewer bits are kept.
        const Image tinyOdd{static_cast<std::uint16_t>(sign | (1 + operands.below(3))), operands.near(1).significand | 1};
        const Image small{static_cast<std::uint16_t>(16383 - 1 - operands.below(66)), kIntegerBit | kIntegerBit >> 1};
        ExpectSameArithmetic(tinyOdd, small, seed);
        // Two NaNs alike but for the sign: which one the x87 keeps.
        const std::uint64_t nan = operands.near(16383).significand | (kIntegerBit >> operands.below(2));
        ExpectSameArithmetic({0xffff, nan}, {0x7fff, nan}, seed);
        if (HasFatalFailure()) return;
    }
}

TEST(SoftExtended, ConversionsMatchTheX87) {
    const std::uint64_t seed = Seed();
    Operands operands(seed);
    for (int i = 0; i < kRounds; ++i) {
        const double d = operands.anyDouble();
        const volatile long double widened = d;
        ASSERT_EQ(ImageOf(SoftExtended(d)), ImageOf(widened)) << "from double " << Bits(d) << ", seed " << seed;
        const std::int32_t n = operands.anyInt32();
        const volatile long double fromInt = n;
        ASSERT_EQ(ImageOf(SoftExtended(n)), ImageOf(fromInt)) << "from int32 " << n << ", seed " << seed;

        // To double: any value, values around the double's range and subnormals, and ties
        // (the 11 bits cut off exactly one half).
        Image e = operands.any();
        if (operands.bit()) e.signExponent = static_cast<std::uint16_t>((e.signExponent & 0x8000) | (16383 - 1100 + operands.below(2200)));
        if (operands.below(4) == 0) e.significand = (e.significand & ~std::uint64_t{0x7ff}) | 0x400;
        if ((e.signExponent & 0x7fff) != 0) e.significand |= kIntegerBit;
        const volatile double narrowed = static_cast<double>(Native(e));
        ASSERT_EQ(Bits(Soft(e).ToDouble()), Bits(narrowed)) << "to double " << e << ", seed " << seed;
    }
}

TEST(SoftExtended, RoundsToWholeNumbersHalfToEven) {
    const std::uint64_t seed = Seed();
    Operands operands(seed);
    for (int i = 0; i < kRounds; ++i) {
        Image e = operands.near(16383 + 20);
        const int fractionBits = 63 - ((e.signExponent & 0x7fff) - 16383);
        if (fractionBits > 0 && fractionBits < 64 && operands.bit()) {
            e.significand &= ~std::uint64_t{0} << (fractionBits - 1);  // whole or halfway: the ties
        }
        if ((e.signExponent & 0x7fff) > 16383 + 61) continue;  // the native reference holds below 2^62
        const long double value = Native(e);
        const long double below = __builtin_floorl(value);
        const long double fraction = value - below;
        long double whole = below;
        if (fraction > 0.5L || (fraction == 0.5L && __builtin_fmodl(below, 2.0L) != 0)) whole = below + 1;
        ASSERT_EQ(Soft(e).RoundToInt64(), static_cast<std::int64_t>(whole)) << e << ", seed " << seed;
    }
    EXPECT_EQ(SoftExtended(2.5).RoundToInt64(), 2);
    EXPECT_EQ(SoftExtended(3.5).RoundToInt64(), 4);
    EXPECT_EQ(SoftExtended(-2.5).RoundToInt64(), -2);
    EXPECT_EQ(SoftExtended(std::numeric_limits<double>::quiet_NaN()).RoundToInt64(), std::numeric_limits<std::int64_t>::min());
}

TEST(SoftExtended, NominalRatesAreTheLiteralsOfTheX87Build) {
    EXPECT_EQ(ImageOf(Soft({stats::LineSpecs()[0].NominalRate.SignExponent(), stats::LineSpecs()[0].NominalRate.Significand()})),
              ImageOf(25.277777777778L));
    EXPECT_EQ((Image{stats::LineSpecs()[1].NominalRate.SignExponent(), stats::LineSpecs()[1].NominalRate.Significand()}),
              ImageOf(9.633333333333L));
}
#else
TEST(SoftExtended, ArithmeticMatchesTheX87) { GTEST_SKIP() << "this processor has no x87 to compare with"; }
#endif

// Independent of the processor: the decimal rates are 25277777777778 / 10^12 and
// 9633333333333 / 10^12, each quotient of two exact values rounded once.
TEST(SoftExtended, NominalRatesAreTheDecimalsRoundedToExtended) {
    const auto rate = [](double numerator) { return ImageOf(SoftExtended(numerator) / SoftExtended(1e12)); };
    const auto& lines = stats::LineSpecs();
    EXPECT_EQ((Image{lines[0].NominalRate.SignExponent(), lines[0].NominalRate.Significand()}), rate(25277777777778.0));
    EXPECT_EQ((Image{lines[1].NominalRate.SignExponent(), lines[1].NominalRate.Significand()}), rate(9633333333333.0));
}

// The double ends of the format, which a tariff of 1e300 times a large count reaches.
TEST(SoftExtended, ConvertsToDoubleThroughOverflowAndUnderflow) {
    const double inf = std::numeric_limits<double>::infinity();
    const double maxDouble = std::numeric_limits<double>::max();
    const double leastSubnormal = std::numeric_limits<double>::denorm_min();
    const struct {
        SoftExtended value;
        double expected;
    } cases[] = {
        {SoftExtended(1e300) * SoftExtended(2147483647), inf},
        {SoftExtended(-1e300) * SoftExtended(2147483647), -inf},
        {SoftExtended(maxDouble) + SoftExtended(maxDouble) * SoftExtended(1e-17), maxDouble},  // rounds back down
        {SoftExtended(maxDouble) * SoftExtended(1.0000000000000002), inf},
        {SoftExtended(1e-300) * SoftExtended(1e-10), 1e-310},  // a subnormal double
        {SoftExtended(leastSubnormal) / SoftExtended(2), 0.0},  // half the least: even is zero
        {SoftExtended(leastSubnormal) / SoftExtended(1.9999), leastSubnormal},
        {SoftExtended(1e-300) * SoftExtended(1e-300), 0.0},
        {SoftExtended(inf) + SoftExtended(1.0), inf},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToDouble(), c.expected) << ImageOf(c.value);
    }
    EXPECT_TRUE(std::isnan((SoftExtended(inf) + SoftExtended(-inf)).ToDouble()));
    EXPECT_TRUE(std::isnan((SoftExtended(0.0) * SoftExtended(inf)).ToDouble()));
    EXPECT_TRUE(std::signbit((SoftExtended(-1e-300) * SoftExtended(1e-300)).ToDouble()));
}

}  // namespace
