#pragma once

// The monitor window and the time interval dialog as data: every panel and label with its
// place, size, caption and font. Plain data without Qt: the board's windows (TFormUchet's and
// TFormTimes's constructors) and uchet-web's page are both built from these tables, and
// nothing else places a widget by hand.

#include <cstddef>
#include <span>
#include <vector>

namespace board::layout {

// The lines the board has a block of panels and labels for, in the order of stats::lineSpecs():
// ПЭТ-12's above, Линия 1's below. The layout refuses to build with another count of lines.
inline constexpr std::size_t kLineBlocks = 2;

// Sizes are pixels at 96 pixels per inch, measured in Tahoma.
inline constexpr int kBoardWidth = 800;
inline constexpr int kBoardHeight = 527;
inline constexpr int kTimesWidth = 202;
inline constexpr int kTimesHeight = 74;
inline constexpr int kFormFontPx = 11;  // the windows' own font (the dialog's controls use it)

enum class Fill { ButtonFace, Header, Pet12, Line1 };
enum class Ink { WindowText, Blue, Red };

struct PanelSpec {
    const char* name;
    int left, top, width, height;
    Fill fill;
};

// left/top are relative to the label's panel (bevels included). width x height is the box of
// the initial caption: the fixed width of a word-wrapped label, for the others what sizing to
// the caption should give.
struct LabelSpec {
    const char* name;
    const char* panel;
    int left, top, width, height;
    const char* caption;
    int fontPx;
    bool bold = false;
    bool centred = false;
    bool wordWrap = false;
    Ink ink = Ink::WindowText;
};

std::span<const PanelSpec> boardPanels();
// All 53 labels of the board, each panel's labels in the order given by the tables.
const std::vector<LabelSpec>& boardLabels();
const PanelSpec& panelNamed(const char* name);
const LabelSpec& labelNamed(const char* name);

// The labels the refresh pass writes: the date, the time and each line's figures (22).
std::span<const char* const> receivingLabels();

// The time interval dialog: two labels (panel "") and two one-line edit fields, in tab order.
struct EditSpec {
    const char* name;
    int left, top, width, height;
    const char* text;
    int maxLength;
};
std::span<const LabelSpec> timesLabels();
std::span<const EditSpec> timesEdits();

}  // namespace board::layout
