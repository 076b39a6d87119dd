#include "stats/bottling_lines.h"

#include <string>

namespace stats {

namespace {

// The lines with their figures' labels named: each its prefix and the figure's part.
std::array<LineSpec, kLineCount> withFigureLabels(std::array<LineSpec, kLineCount> lines) {
    static std::array<std::array<std::string, kFigureCount>, kLineCount> names;
    for (std::size_t l = 0; l < kLineCount; ++l)
        for (std::size_t f = 0; f < kFigureCount; ++f) {
            names[l][f] = std::string(lines[l].labelPrefix) + std::string(figureSpecs()[f].labelName);
            lines[l].FigureLabels[f] = names[l][f];
        }
    return lines;
}

}  // namespace

const std::array<LineSpec, kLineCount>& lineSpecs() {
    // The nominal rates are the decimals 25.277777777778 and 9.633333333333 rounded to the
    // extended format, given by their bits so that every build has the same ones: lost profit
    // depends on their last digits.
    static const std::array<LineSpec, kLineCount> kLines = withFigureLabels({{
        {"ПЭТ-12", "Label12Head", "TableUchet", "4127", Extended::fromBits(0x4003, 0xca38e38e38e5829f), "Label"},
        {"Линия 1", "LabelL1Head", "TableUchet1", "4705", Extended::fromBits(0x4002, 0x9a222222221c44ef), "LabelL1"},
    }});
    return kLines;
}

}  // namespace stats
