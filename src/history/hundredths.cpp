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
      digits_(std::to_string(hundredths < 0 ? 0 - static_cast<std::uint64_t>(hundredths)
                                            : static_cast<std::uint64_t>(hundredths))) {}

Hundredths Hundredths::fromDigits(bool negative, std::string digits) {
    Hundredths h;
    h.digits_ = withoutLeadingZeros(std::move(digits));
    h.negative_ = negative && h.digits_ != "0";
    return h;
}

Hundredths& Hundredths::operator+=(const Hundredths& other) {
    if (negative_ == other.negative_) {
        digits_ = addMagnitudes(digits_, other.digits_);
        return *this;
    }
    const int order = compareMagnitudes(digits_, other.digits_);
    if (order >= 0) {
        digits_ = subtractMagnitudes(digits_, other.digits_);
    } else {
        digits_ = subtractMagnitudes(other.digits_, digits_);
        negative_ = other.negative_;
    }
    if (digits_ == "0") negative_ = false;
    return *this;
}

std::size_t Hundredths::significantDigits() const {
    if (digits_ == "0") return 0;
    return digits_.find_last_not_of('0') + 1;
}

double Hundredths::units() const {
    const std::string text = (negative_ ? "-" : "") + digits_ + "e-2";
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
    const std::string text = pointNumberText(value);
    std::string_view rest = text;
    const bool negative = !rest.empty() && rest.front() == '-';
    if (negative) rest.remove_prefix(1);
    if (const std::size_t e = rest.find('E'); e != std::string_view::npos) {
        // Below 0.0001 the cut is zero; from 1E15 on the exact value.
        if (rest[e + 1] == '-') return Hundredths();
        return Hundredths::fromDigits(negative, exactHundredths(value));
    }
    const std::size_t point = std::min(rest.find('.'), rest.size());
    std::string digits(rest.substr(0, point));
    std::string fraction(point < rest.size() ? rest.substr(point + 1, 2) : std::string_view());
    fraction.resize(2, '0');
    return Hundredths::fromDigits(negative, digits + fraction);
}

}  // namespace history
