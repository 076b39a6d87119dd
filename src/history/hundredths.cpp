#include "history/hundredths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "stats/general_number_text.h"

namespace history {

namespace {

std::string withoutLeadingZeros(std::string digits) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    digits.erase(0, first);
    return digits;
}

// -1, 0 or 1 as the magnitude a is below, equal to or above b (both without leading zeros).
int compareMagnitudes(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : a == b ? 0 : 1;
}

std::string addMagnitudes(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int digit =
            carry + (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) + (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        sum.push_back(static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return withoutLeadingZeros(sum);
}

// a - b for a at least b.
std::string subtractMagnitudes(const std::string& a, const std::string& b) {
    std::string difference;
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int digit = a[a.size() - 1 - i] - '0' - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = digit < 0;
        if (borrow) digit += 10;
        difference.push_back(static_cast<char>('0' + digit));
    }
    std::reverse(difference.begin(), difference.end());
    return withoutLeadingZeros(difference);
}

// The digits of n * 2^power.
std::string timesPowerOfTwo(std::uint64_t n, int power) {
    std::string digits = std::to_string(n);
    for (; power > 0; power -= 20) {
        const int step = std::min(power, 20);
        std::uint64_t carry = 0;
        for (std::size_t i = digits.size(); i-- > 0;) {
            const std::uint64_t v = (static_cast<std::uint64_t>(digits[i] - '0') << step) + carry;
            digits[i] = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        for (; carry; carry /= 10) digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    }
    return digits;
}

// floor(|value| * 100) exactly, for a finite value.
std::string exactHundredths(double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // |value| = fraction * 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int power = exponent - 53;              // |value| = mantissa * 2^power, exactly
    const std::uint64_t scaled = mantissa * 100;  // below 2^60
    if (power >= 0) return timesPowerOfTwo(scaled, power);
    return power <= -64 ? "0" : std::to_string(scaled >> -power);
}

}  // namespace

std::string pointNumberText(double value) {
    static const uchet::Formats kPoint = [] {
        uchet::Formats f;
        f.decimalSeparator = '.';
        return f;
    }();
    return stats::generalNumberText(value, kPoint);
}

Hundredths::Hundredths(std::int64_t hundredths)
    : negative_(hundredths < 0),
      small_(hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths)) {
    if (small_ >= kSmallLimit) setDigits(std::to_string(small_));
}

void Hundredths::setDigits(std::string digits) {
    if (digits.size() < 19) {  // below 10^18
        std::uint64_t magnitude = 0;
        for (const char c : digits) magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        setSmall(magnitude);
        return;
    }
    small_ = 0;
    big_ = std::move(digits);
}

std::string Hundredths::digits() const { return big_.empty() ? std::to_string(small_) : big_; }

Hundredths Hundredths::fromDigits(bool negative, std::string digits) {
    Hundredths h;
    h.negative_ = negative;
    h.setDigits(withoutLeadingZeros(std::move(digits)));
    return h;
}

Hundredths& Hundredths::operator+=(const Hundredths& other) {
    if (big_.empty() && other.big_.empty()) {
        if (negative_ == other.negative_) {
            const std::uint64_t sum = small_ + other.small_;  // below 2 * 10^18
            if (sum < kSmallLimit) {
                small_ = sum;
                return *this;
            }
            setDigits(std::to_string(sum));
            return *this;
        }
        if (small_ >= other.small_) {
            setSmall(small_ - other.small_);
        } else {
            negative_ = other.negative_;
            setSmall(other.small_ - small_);
        }
        return *this;
    }
    const std::string mine = digits(), theirs = other.digits();
    if (negative_ == other.negative_) {
        setDigits(addMagnitudes(mine, theirs));
        return *this;
    }
    const int order = compareMagnitudes(mine, theirs);
    if (order >= 0) {
        setDigits(subtractMagnitudes(mine, theirs));
    } else {
        setDigits(subtractMagnitudes(theirs, mine));
        negative_ = other.negative_;
    }
    if (big_.empty() && small_ == 0) negative_ = false;
    return *this;
}

std::size_t Hundredths::significantDigits() const {
    if (big_.empty() && small_ == 0) return 0;
    const std::string magnitude = digits();
    return magnitude.find_last_not_of('0') + 1;
}

double Hundredths::units() const {
    const std::string text = (negative_ ? "-" : "") + digits() + "e-2";
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) return negative_ ? -HUGE_VAL : HUGE_VAL;
    return value;
}

std::string hundredthsText(const Hundredths& hundredths, char decimalSeparator) {
    std::string digits = hundredths.digits();
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string text = hundredths.negative() ? "-" : "";
    text.append(digits, 0, digits.size() - 2);
    text += decimalSeparator;
    text.append(digits, digits.size() - 2, 2);
    return text;
}

Hundredths cutHundredths(double value) {
    if (!std::isfinite(value))
        throw std::range_error(stats::generalNumberText(value) + " is not a figure a statement can hold");
    if (value == 0) return Hundredths();
    // The digits of the board's 15-digit text, without making the text.
    const stats::SignificantDigits text = stats::significantDigits(value);
    const int exponent = text.exponent;
    // From 1E15 on the text is "1,23456789012345E15": the cut is the double's exact value's.
    if (exponent > 14) return Hundredths::fromDigits(text.negative, exactHundredths(value));
    // The text's digits down to the hundredths: the exponent's plus the first and two decimals
    // (none below 0.01, where the fixed text is "0.00..." and the "E-5" one cuts to zero too).
    const int wanted = exponent + 3;
    if (wanted <= 0) return Hundredths();
    std::int64_t magnitude = 0;
    for (int i = 0; i < wanted; ++i)  // below 10^17
        magnitude = magnitude * 10 + (static_cast<std::size_t>(i) < text.count ? text.digits[i] - '0' : 0);
    return Hundredths(text.negative ? -magnitude : magnitude);
}

}  // namespace history
