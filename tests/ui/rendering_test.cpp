// The board as drawn: grabbed to an image offscreen and checked at sample pixels.

#include <QImage>
#include <QPixmap>

#include "board_fixture.h"
#include "ui/board_font.h"

namespace {

class RenderingTest : public BoardTest {
protected:
    void SetUp() override {
        writeReferenceTables();
        start();
        image_ = form().grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image_.size(), QSize(800, 527));
    }
    QRgb at(int x, int y) const { return image_.pixel(x, y); }
    bool darkPixelIn(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (qGray(image_.pixel(x, y)) < 100) return true;
        return false;
    }
    int inkPixelsIn(const QRect& r, const QColor& ink) const {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (at(x, y) == ink.rgb()) ++n;
        return n;
    }
    QImage image_;
};

TEST_F(RenderingTest, PanelsShowTheirColoursAndTheGapsTheButtonFace) {
    const QRgb face = form().palette().color(QPalette::Button).rgb();
    const struct {
        int x, y;
        QRgb colour;
    } samples[] = {
        {5, 43, qRgb(255, 204, 153)},     // header strip, below its texts
        {770, 84, qRgb(255, 204, 153)},   // PanelIdleHead, inside its bevels
        {5, 190, qRgb(0, 192, 192)},      // Panel12Head
        {150, 229, qRgb(0, 192, 192)},    // PanelAll
        {770, 304, qRgb(0, 192, 192)},    // PanelPerfomance1
        {5, 410, qRgb(204, 255, 204)},    // PanelL1Head
        {150, 449, qRgb(204, 255, 204)},  // PanelL1All
        {770, 523, qRgb(204, 255, 204)},  // PanelL1Perfomance1
        {145, 150, face},                 // the gap between the first two columns
        {300, 47, face},                  // the gap under the header strip
        {790, 10, face},                  // the strip at the right edge
        {799, 526, face},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(::testing::Message() << sample.x << "," << sample.y);
        EXPECT_EQ(at(sample.x, sample.y), sample.colour);
    }
}

TEST_F(RenderingTest, PanelsHaveARaisedOuterAndALoweredInnerBevel) {
    const QRgb highlight = form().palette().color(QPalette::Light).rgb();
    const QRgb shadow = form().palette().color(QPalette::Dark).rgb();
    ASSERT_NE(highlight, shadow);
    for (const QRect r : {QRect(146, 89, 426, 144), QRect(0, 415, 145, 112), QRect(340, 454, 435, 73)}) {
        SCOPED_TRACE(::testing::Message() << r.x() << "," << r.y());
        const int mx = r.center().x(), my = r.center().y();
        // outer ring: highlight top and left, shadow bottom and right
        EXPECT_EQ(at(mx, r.top()), highlight);
        EXPECT_EQ(at(r.left(), my), highlight);
        EXPECT_EQ(at(mx, r.bottom()), shadow);
        EXPECT_EQ(at(r.right(), my), shadow);
        EXPECT_EQ(at(r.left(), r.bottom()), highlight);
        EXPECT_EQ(at(r.right(), r.top()), shadow);
        // inner ring, one pixel in: the other way round
        EXPECT_EQ(at(mx, r.top() + 1), shadow);
        EXPECT_EQ(at(r.left() + 1, my), shadow);
        EXPECT_EQ(at(mx, r.bottom() - 1), highlight);
        EXPECT_EQ(at(r.right() - 1, my), highlight);
        // and the colour inside
        EXPECT_NE(at(r.left() + 2, r.bottom() - 2), highlight);
        EXPECT_NE(at(r.left() + 2, r.bottom() - 2), shadow);
    }
}

// The date's digits stand on a baseline 35 px below the box top (the box is 42 high): with
// Qt's own ascent for this font they would sit 8 px higher.
TEST_F(RenderingTest, TextStandsOnTheClassicBaseline) {
    if (!ui::boardFontIsTahoma()) GTEST_SKIP() << "the Tahoma-metric font (fonts-wine) is not installed";
    const QRect box(28, 3, 174, 42);  // LabelDate in PanelDateTime, which starts at 0,0
    EXPECT_TRUE(darkPixelIn(box.left(), box.top() + 31, box.right(), box.top() + 34));
    EXPECT_FALSE(darkPixelIn(box.left(), box.top() + 37, box.right(), box.bottom()));
    EXPECT_FALSE(darkPixelIn(box.left(), box.top(), box.right(), box.top() + 6));
}

TEST_F(RenderingTest, FiguresAreDrawnInTheirInks) {
    EXPECT_GT(inkPixelsIn(QRect(146 + 16, 89 + 9, 19, 42), QColor(0, 0, 255)), 20);   // LabelAll "0"
    EXPECT_GT(inkPixelsIn(QRect(146 + 72, 89 + 81, 26, 58), QColor(255, 0, 0)), 20);  // LabelPrice "0"
}

}  // namespace
