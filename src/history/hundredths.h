#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace history {

// A statement's money or volume figure as a whole number of hundredths, exact however large:
// kept as its decimal digits from 10^18 on, so that a figure of an absurd tariff (a double
// reaches 1.8E308) and the sum of a column of them never wrap as a 64-bit count would. Below
// that, as every plant's figure is, the magnitude is a 64-bit count: a year's statement adds
// up thousands of them.
class Hundredths {
public:
    Hundredths() = default;
    Hundredths(std::int64_t hundredths);  // NOLINT: a count of hundredths is one
    // From a sign and the digits of the magnitude ("" or "0" for zero; leading zeros allowed).
    static Hundredths fromDigits(bool negative, std::string digits);

    Hundredths& operator+=(const Hundredths& other);
    friend Hundredths operator+(Hundredths a, const Hundredths& b) { return a += b; }
    friend bool operator==(const Hundredths&, const Hundredths&) = default;

    bool negative() const { return negative_; }
    // The magnitude's digits, without leading zeros; "0" for zero.
    std::string digits() const;
    // Digits from the first non-zero one to the last non-zero one (0 for zero): a spreadsheet's
    // number keeps 15 of them.
    std::size_t significantDigits() const;
    // The figure in units (hundredths / 100) as the nearest double.
    double units() const;

private:
    // Magnitudes below this are held in small_ (two of them add up without wrapping), the others
    // as digits in big_; one form for each value, so that equal figures compare equal.
    static constexpr std::uint64_t kSmallLimit = 1'000'000'000'000'000'000;

    void setDigits(std::string digits);  // without leading zeros
    void setSmall(std::uint64_t magnitude) {
        small_ = magnitude;
        big_.clear();
        if (magnitude == 0) negative_ = false;
    }

    bool negative_ = false;
    std::uint64_t small_ = 0;
    std::string big_;  // empty for a small magnitude
};

// The figure with the other sign.
inline Hundredths negated(const Hundredths& h) { return Hundredths::fromDigits(!h.negative(), h.digits()); }

// "1234,56" (decimalSeparator ',') or "1234.56", "-0,05"; always two decimals, all the digits.
std::string hundredthsText(const Hundredths& hundredths, char decimalSeparator);

// The board's 15-digit general text of a value with a "." point: the digits its cut works on,
// and a volume or a tariff with every digit the board would show of it.
std::string pointNumberText(double value);

// What a figure of the board is in a statement: the value the board's arithmetic holds, cut (not
// rounded) after two decimals. Wherever the board's label shows the figure, that is the figure
// of its 15-digit text, so that the statement reads as the board did: 72.2499999 -> 7224, and
// 1.2999999999999998, which the board shows as 1,3, -> 130. From 1E15 on, where the label can
// show only "1,23" of "1,23456789012345E15", it is the double's exact value, cut. Throws
// std::range_error for an infinite or NaN value, which no statement can hold.
Hundredths cutHundredths(double value);

inline std::ostream& operator<<(std::ostream& out, const Hundredths& h) { return out << hundredthsText(h, '.'); }

}  // namespace history
