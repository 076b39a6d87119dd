#pragma once

// A whole number given on a command line or in an environment variable, as every program reads
// one: the whole text, decimal digits only, within the option's range.

#include <charconv>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>

namespace cli {

// `text` as a Number from `min` to `max`; nothing for an empty text, blanks, a '+', a '-' where
// Number has no sign, anything after the digits, or a number out of range. from_chars reads no
// locale, so "1 000" or "1,5" is refused under every one.
template <std::integral Number>
std::optional<Number> readWholeNumber(std::string_view text, Number min = std::numeric_limits<Number>::min(),
                                      Number max = std::numeric_limits<Number>::max()) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace cli
