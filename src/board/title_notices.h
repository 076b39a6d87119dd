#pragma once

// The header's title is the one text on the board that carries no figure, and so the place
// that says when the figures are not live. What it shows, whatever draws it: its caption, or
// the notices of the last pass in red, one under the other where they fit the title's box
// together, else taking turns.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace board {

inline constexpr const char* kTitleLabel = "LabelMainText";
// How long each of several title notices stays when they do not fit the title together.
inline constexpr int kNoticeTurnMs = 4000;

class TitleNotices {
public:
    explicit TitleNotices(std::string caption) : caption_(std::move(caption)) {}

    struct Shown {
        std::string text;
        bool red = false;
        bool turning = false;  // the notices take turns: the front end's turn timer runs
    };

    // Whether notices are shown at all (the quiet-warning setting); on by default.
    void setOn(bool on) { on_ = on; }
    // The notices of the last pass, in order; none while the figures are live.
    void setNotices(std::vector<std::string> notices) { notices_ = std::move(notices); }
    // The next notice's turn.
    void turn() { ++shownIndex_; }

    // What the title shows now; `fitsBox` tells whether a text (lines split at "\n") is drawn
    // whole in the title's box.
    Shown shown(const std::function<bool(const std::string&)>& fitsBox);

private:
    std::string caption_;
    std::vector<std::string> notices_;
    std::size_t shownIndex_ = 0;
    bool on_ = true;
};

}  // namespace board
