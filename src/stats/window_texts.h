#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace stats {

// The shift window's texts every start begins with (the dialog's initial From and To).
inline constexpr std::string_view kDefaultFromText = "08:00";
inline constexpr std::string_view kDefaultToText = "20:30";

// Where the pass reads the shift window's From and To texts (the time interval dialog).
class WindowTexts {
public:
    virtual ~WindowTexts() = default;
    virtual std::string fromText() const = 0;
    virtual std::string toText() const = 0;
};

// Window texts that stay as they were given (the headless pass, tests).
class FixedWindowTexts final : public WindowTexts {
public:
    FixedWindowTexts(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}
    std::string fromText() const override { return from_; }
    std::string toText() const override { return to_; }

private:
    std::string from_, to_;
};

}  // namespace stats
