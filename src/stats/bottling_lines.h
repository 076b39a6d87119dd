#pragma once

#include <array>
#include <string_view>

#include "stats/extended.h"

namespace stats {

// The fixed description of one bottling line.
struct LineSpec {
    std::string_view LineCaption;  // shown by the head label; the pass does not write it
    std::string_view headLabel;
    std::string_view LineTable;    // the table component's name, as shown in its errors
    std::string_view TablePrefix;  // the first four characters of the yearly file's name
    Extended NominalRate;          // packs per minute; the decimal constant, not a fraction
    // The labels of the ten figures, in the order they are written: packs, decalitres, working
    // time, idle time, sum payable, lost profit, current, minimum, maximum, average.
    std::array<std::string_view, 10> FigureLabels;
};

// The two lines, in the order every pass takes them: ПЭТ-12, then Линия 1.
const std::array<LineSpec, 2>& lineSpecs();

}  // namespace stats
