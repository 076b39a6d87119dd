// The lines' table (src/stats) and the board's layout meet at the labels: each line's head label
// and figure labels must be labels the layout places, the figures among those the pass writes.
// A line count the layout has no blocks for does not build (layout.cpp's static_assert).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "board/layout.h"
#include "stats/bottling_lines.h"

namespace {

namespace layout = board::layout;

bool placed(std::string_view name) {
    const auto& labels = layout::boardLabels();
    return std::any_of(labels.begin(), labels.end(),
                       [&](const layout::LabelSpec& label) { return label.name == name; });
}

TEST(LineBlocks, EveryLinesLabelsAreTheBoardsAndItsFiguresAreWrittenInOrder) {
    const auto receiving = layout::receivingLabels();
    ASSERT_EQ(receiving.size(), 2 + stats::kLineCount * stats::kFigureCount);
    for (std::size_t line = 0; line < stats::kLineCount; ++line) {
        const stats::LineSpec& described = stats::lineSpecs()[line];
        SCOPED_TRACE(std::string(described.LineCaption));
        EXPECT_TRUE(placed(described.headLabel)) << described.headLabel;
        for (std::size_t figure = 0; figure < stats::kFigureCount; ++figure) {
            EXPECT_TRUE(placed(described.FigureLabels[figure])) << described.FigureLabels[figure];
            EXPECT_EQ(std::string_view(receiving[2 + line * stats::kFigureCount + figure]),
                      described.FigureLabels[figure]);
        }
    }
}

}  // namespace
