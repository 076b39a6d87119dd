#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace stats {

// The shift window's texts every start begins with (the dialog's initial From and To).
inline constexpr std::string_view kDefaultFromText = "08:00";
inline constexpr std::string_view kDefaultToText = "20:30";

// The dialog's fields take at most five characters; a text given elsewhere (a command line, a
// query) is held to the same. Characters, not bytes: a UTF-8 continuation byte does not count.
inline constexpr std::size_t kMaxWindowTextCharacters = 5;
inline std::size_t characterCount(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Where the pass reads the shift window's From and To texts at each pass: the time interval
// dialog's fields as they stand then, or texts given once (FixedWindowTexts). A source of the
// texts, not the texts themselves.
class WindowTextSource {
public:
    virtual ~WindowTextSource() = default;
    virtual std::string fromText() const = 0;
    virtual std::string toText() const = 0;
};

// Window texts that stay as they were given (the headless pass, tests).
class FixedWindowTexts final : public WindowTextSource {
public:
    FixedWindowTexts(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
    std::string fromText() const override { return from_; }
    std::string toText() const override { return to_; }

private:
    std::string from_, to_;
};

}  // namespace stats
