#pragma once

#include <array>
#include <string_view>

#include "stats/extended.h"
#include "stats/figures.h"

namespace stats {

// The fixed description of one bottling line.
struct LineSpec {
    std::string_view LineCaption;  // shown by the head label; the pass does not write it
    std::string_view headLabel;
    std::string_view LineTable;    // the table component's name, as shown in its errors
    std::string_view TablePrefix;  // the first four characters of the yearly file's name
    Extended NominalRate;          // packs per minute; the decimal constant, not a fraction
    // What the names of the line's figure labels begin with: «LabelL1» of LabelL1All.
    std::string_view labelPrefix;
    // The labels of the line's figures, in Figure's order: the prefix, then each figure's own
    // part of the name (FigureSpec::labelName), so that a figure more needs no word here.
    std::array<std::string_view, kFigureCount> FigureLabels = {};
};

// How many lines the plant has: the rows of lineSpecs(). A line more is a row there and its
// blocks in the board's layout.
inline constexpr std::size_t kLineCount = 2;

// The lines, in the order every pass takes them: ПЭТ-12, then Линия 1.
const std::array<LineSpec, kLineCount>& lineSpecs();

}  // namespace stats
