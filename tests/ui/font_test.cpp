// The board's font: the Tahoma-metric faces, their classic line metric, and the fallback.

#include <QFontInfo>

#include <gtest/gtest.h>

#include "ui/board_font.h"

namespace {

// Ascent and line height per em size, as the layout's boxes have them (winAscent 2049 and
// winDescent 423 of 2048 units, each rounded on its own).
TEST(BoardFontTest, LinesHaveTheClassicAscentAndDescent) {
    if (!ui::boardFontIsTahoma()) GTEST_SKIP() << "the Tahoma-metric font (fonts-wine) is not installed";
    const struct {
        int px, ascent, lineHeight;
    } cases[] = {
        {11, 11, 13}, {17, 17, 21}, {19, 19, 23}, {24, 24, 29}, {27, 27, 33},
        {35, 35, 42}, {37, 37, 45}, {40, 40, 48}, {48, 48, 58},
    };
    for (const auto& c : cases) {
        for (bool bold : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.px << " px" << (bold ? " bold" : ""));
            const QFont font = ui::boardFont(c.px, bold);
            EXPECT_EQ(QFontInfo(font).pixelSize(), c.px);
            const ui::TextMetric metric = ui::classicMetric(font);
            EXPECT_EQ(metric.ascent, c.ascent);
            EXPECT_EQ(metric.lineHeight(), c.lineHeight);
        }
    }
}

TEST(BoardFontTest, MissingFacesFallBackToACommonSansWithAWarning) {
    ::testing::internal::CaptureStderr();
    const ui::LoadedFamily loaded = ui::loadBoardFaces("/nonexistent/tahoma.ttf", "/nonexistent/tahomabd.ttf");
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded.tahoma);
    EXPECT_EQ(loaded.family, ui::kFallbackFamily);
    EXPECT_NE(warning.find("warning"), std::string::npos) << warning;
    EXPECT_NE(warning.find("/nonexistent/tahoma.ttf"), std::string::npos) << warning;
    EXPECT_NE(warning.find("fonts-wine"), std::string::npos) << warning;
}

}  // namespace
