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

Image imageOf(SoftExtended value) { return {value.signExponent(), value.significand()}; }

#if defined(__x86_64__) || defined(__i386__)
static_assert(std::numeric_limits<long double>::digits == 64);

// A fresh seed each run unless UCHET_EXTENDED_SEED gives one; every failure names it.
std::uint64_t runSeed() {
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
    std::int32_t anyInt32() { return static_cast<std::int32_t>(below(4) == 0 ? random_() : random_() >> below(64)); }
    std::uint64_t below(std::uint64_t n) { return random_() % n; }
    bool bit() { return (random_() & 1) != 0; }

private:
    std::mt19937_64 random_;
};

long double native(Image image) {
    long double value = 0;
    std::memcpy(&value, &image.significand, sizeof image.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &image.signExponent, sizeof image.signExponent);
    return value;
}

Image imageOf(long double value) {
    Image image;
    std::memcpy(&image.significand, &value, sizeof image.significand);
    std::memcpy(&image.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof image.signExponent);
    return image;
}

SoftExtended soft(Image image) { return SoftExtended::fromBits(image.signExponent, image.significand); }

std::uint64_t bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

constexpr int kRounds = 1'000'000;

// The three operations on one pair, compared; the operands' images are in the failure message.
void expectSameArithmetic(Image a, Image b, std::uint64_t seed) {
    const long double x = native(a);
    const long double y = native(b);
    // volatile: the x87 instruction itself, not the compiler's constant folding
    volatile long double sum = x + y, product = x * y, quotient = x / y;
    ASSERT_EQ(imageOf(soft(a) + soft(b)), imageOf(sum)) << a << " + " << b << ", seed " << seed;
    ASSERT_EQ(imageOf(soft(a) * soft(b)), imageOf(product)) << a << " * " << b << ", seed " << seed;
    ASSERT_EQ(imageOf(soft(a) / soft(b)), imageOf(quotient)) << a << " / " << b << ", seed " << seed;
}

TEST(SoftExtended, ArithmeticMatchesTheX87OnRandomOperands) {
    const std::uint64_t seed = runSeed();
    Operands operands(seed);
    for (int i = 0; i < kRounds; ++i) {
        const Image a = operands.any();
        expectSameArithmetic(a, operands.any(), seed);
        expectSameArithmetic(a, operands.near(a.signExponent & 0x7fff), seed);
        if (HasFatalFailure()) return;
    }
}

TEST(SoftExtended, ArithmeticMatchesTheX87OnTies) {
    const std::uint64_t seed = runSeed();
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
        const Image threeHalves{static_cast<std::uint16_t>(sign | (16383 + operands.below(5))),
                                kIntegerBit | kIntegerBit >> 1};
        const Image onePlus{static_cast<std::uint16_t>(sign | 16383),
                            kIntegerBit | kIntegerBit >> (1 + operands.below(63))};
        const Image odd{a.signExponent, a.significand | 1};
        expectSameArithmetic(a, half, seed);
        expectSameArithmetic(a, beside, seed);
        expectSameArithmetic(odd, threeHalves, seed);
        expectSameArithmetic(odd, onePlus, seed);
        // The same near the subnormals, where fewer bits are kept.
        const Image tinyOdd{static_cast<std::uint16_t>(sign | (1 + operands.below(3))),
                            operands.near(1).significand | 1};
        const Image small{static_cast<std::uint16_t>(16383 - 1 - operands.below(66)), kIntegerBit | kIntegerBit >> 1};
        expectSameArithmetic(tinyOdd, small, seed);
        // Two NaNs alike but for the sign: which one the x87 keeps.
        const std::uint64_t nan = operands.near(16383).significand | (kIntegerBit >> operands.below(2));
        expectSameArithmetic({0xffff, nan}, {0x7fff, nan}, seed);
        if (HasFatalFailure()) return;
    }
}

TEST(SoftExtended, ConversionsMatchTheX87) {
    const std::uint64_t seed = runSeed();
    Operands operands(seed);
    for (int i = 0; i < kRounds; ++i) {
        const double d = operands.anyDouble();
        const volatile long double widened = d;
        ASSERT_EQ(imageOf(SoftExtended(d)), imageOf(widened)) << "from double " << bits(d) << ", seed " << seed;
        const std::int32_t n = operands.anyInt32();
        const volatile long double fromInt = n;
        ASSERT_EQ(imageOf(SoftExtended(n)), imageOf(fromInt)) << "from int32 " << n << ", seed " << seed;

        // To double: any value, values around the double's range and subnormals, and ties
        // (the 11 bits cut off exactly one half).
        Image e = operands.any();
        if (operands.bit())
            e.signExponent =
                static_cast<std::uint16_t>((e.signExponent & 0x8000) | (16383 - 1100 + operands.below(2200)));
        if (operands.below(4) == 0) e.significand = (e.significand & ~std::uint64_t{0x7ff}) | 0x400;
        if ((e.signExponent & 0x7fff) != 0) e.significand |= kIntegerBit;
        const volatile double narrowed = static_cast<double>(native(e));
        ASSERT_EQ(bits(soft(e).toDouble()), bits(narrowed)) << "to double " << e << ", seed " << seed;
    }
}

TEST(SoftExtended, RoundsToWholeNumbersHalfToEven) {
    const std::uint64_t seed = runSeed();
    Operands operands(seed);
    for (int i = 0; i < kRounds; ++i) {
        Image e = operands.near(16383 + 20);
        const int fractionBits = 63 - ((e.signExponent & 0x7fff) - 16383);
        if (fractionBits > 0 && fractionBits < 64 && operands.bit()) {
            e.significand &= ~std::uint64_t{0} << (fractionBits - 1);  // whole or halfway: the ties
        }
        if ((e.signExponent & 0x7fff) > 16383 + 61) continue;  // the native reference holds below 2^62
        const long double value = native(e);
        const long double below = __builtin_floorl(value);
        const long double fraction = value - below;
        long double whole = below;
        if (fraction > 0.5L || (fraction == 0.5L && __builtin_fmodl(below, 2.0L) != 0)) whole = below + 1;
        ASSERT_EQ(soft(e).roundToInt64(), static_cast<std::int64_t>(whole)) << e << ", seed " << seed;
    }
    EXPECT_EQ(SoftExtended(2.5).roundToInt64(), 2);
    EXPECT_EQ(SoftExtended(3.5).roundToInt64(), 4);
    EXPECT_EQ(SoftExtended(-2.5).roundToInt64(), -2);
    EXPECT_EQ(SoftExtended(std::numeric_limits<double>::quiet_NaN()).roundToInt64(),
              std::numeric_limits<std::int64_t>::min());
}

TEST(SoftExtended, NominalRatesAreTheLiteralsOfTheX87Build) {
    EXPECT_EQ(imageOf(soft(
                  {stats::lineSpecs()[0].NominalRate.signExponent(), stats::lineSpecs()[0].NominalRate.significand()})),
              imageOf(25.277777777778L));
    EXPECT_EQ((Image{stats::lineSpecs()[1].NominalRate.signExponent(),
                     stats::lineSpecs()[1].NominalRate.significand()}),
              imageOf(9.633333333333L));
}
#else
TEST(SoftExtended, ArithmeticMatchesTheX87) { GTEST_SKIP() << "this processor has no x87 to compare with"; }
#endif

// Independent of the processor: the decimal rates are 25277777777778 / 10^12 and
// 9633333333333 / 10^12, each quotient of two exact values rounded once.
TEST(SoftExtended, NominalRatesAreTheDecimalsRoundedToExtended) {
    const auto rate = [](double numerator) { return imageOf(SoftExtended(numerator) / SoftExtended(1e12)); };
    const auto& lines = stats::lineSpecs();
    EXPECT_EQ((Image{lines[0].NominalRate.signExponent(), lines[0].NominalRate.significand()}), rate(25277777777778.0));
    EXPECT_EQ((Image{lines[1].NominalRate.signExponent(), lines[1].NominalRate.significand()}), rate(9633333333333.0));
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
        {SoftExtended(1e-300) * SoftExtended(1e-10), 1e-310},   // a subnormal double
        {SoftExtended(leastSubnormal) / SoftExtended(2), 0.0},  // half the least: even is zero
        {SoftExtended(leastSubnormal) / SoftExtended(1.9999), leastSubnormal},
        {SoftExtended(1e-300) * SoftExtended(1e-300), 0.0},
        {SoftExtended(inf) + SoftExtended(1.0), inf},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.toDouble(), c.expected) << imageOf(c.value);
    }
    EXPECT_TRUE(std::isnan((SoftExtended(inf) + SoftExtended(-inf)).toDouble()));
    EXPECT_TRUE(std::isnan((SoftExtended(0.0) * SoftExtended(inf)).toDouble()));
    EXPECT_TRUE(std::signbit((SoftExtended(-1e-300) * SoftExtended(1e-300)).toDouble()));
}

}  // namespace
