// The monitor window as built: every panel and label where the layout puts it, with the box
// the label's font gives its caption.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <cstdlib>

#include "board_fixture.h"
#include "ui/board_font.h"
#include "ui/board_panel.h"
#include "board/layout.h"

namespace {

// Holds the built window against its expected geometry, captions, stacking order and styles,
// finding panels and labels by name through form(). SetUp starts a board for each test, and no
// test here runs a refresh pass, so the labels still show their start-up texts. Panels are
// compared with a table written out in the test, labels with the rows of boardLabels(). The two
// tests of label boxes and wrapped lines depend on exact font metrics and skip when the
// Tahoma-metric font is absent.
class LayoutTest : public BoardTest {
protected:
    void SetUp() override {
        // The tables must exist before start(), because start-up loads them and reports an error
        // when they are missing.
        writeReferenceTables();
        start();
    }
};

TEST_F(LayoutTest, WindowIsTheFramelessBoardSize) {
    // The lowest panels end exactly at the bottom edge (454 + 73 = 527), while the rightmost end
    // at 775 and leave a strip 25 px wide.
    EXPECT_EQ(form().size(), QSize(800, 527));
    EXPECT_TRUE(form().windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form().windowTitle(), "Монитор");
    EXPECT_FALSE(form().windowIcon().isNull());
}

TEST_F(LayoutTest, IsPlacedInTheMiddleOfTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    form().centreOnScreen();
    // A 1024 by 768 screen gives (112, 120), the odd half pixel being dropped. On a screen 640
    // wide the offset would be -80, so it is held at 0 and the window's left edge stays visible.
    EXPECT_EQ(form().pos(), QPoint(std::max(0, (screen.width() - 800) / 2), std::max(0, (screen.height() - 527) / 2)));
}

TEST_F(LayoutTest, PanelsSitWhereTheLayoutPutsThem) {
    struct Expected {
        const char* name;
        QRect rect;
        QColor fill;
    };
    const QColor header(255, 204, 153), pet12(0, 192, 192), line1(204, 255, 204);
    const Expected panels[] = {
        {"PanelDateTime", {0, 0, 775, 47}, header},        {"PanelLineHead", {0, 48, 145, 40}, header},
        {"PanelProdHead", {146, 48, 426, 40}, header},     {"PanelIdleHead", {573, 48, 202, 40}, header},
        {"Panel12Head", {0, 89, 145, 105}, pet12},         {"PanelAll", {146, 89, 426, 144}, pet12},
        {"PanelIdle", {573, 89, 202, 144}, pet12},         {"PanelWorkTime", {0, 195, 145, 113}, pet12},
        {"Panel6Perfomance", {146, 234, 193, 74}, pet12},  {"PanelPerfomance1", {340, 234, 435, 74}, pet12},
        {"PanelL1Head", {0, 309, 145, 105}, line1},        {"PanelL1All", {146, 309, 426, 144}, line1},
        {"PanelL1Idle", {573, 309, 202, 144}, line1},      {"PanelL1WorkTime", {0, 415, 145, 112}, line1},
        {"PanelL1Perfomance", {146, 454, 193, 73}, line1}, {"PanelL1Perfomance1", {340, 454, 435, 73}, line1},
    };
    EXPECT_EQ(form().findChildren<ui::BoardPanel*>().size(), 16);
    for (const Expected& expected : panels) {
        SCOPED_TRACE(expected.name);
        auto* panel = form().findChild<ui::BoardPanel*>(expected.name);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), &form());
        EXPECT_EQ(panel->geometry(), expected.rect);
        EXPECT_EQ(panel->fill(), expected.fill);
    }
}

// Heights follow from the classic metric exactly; widths from summed advances land within a
// few pixels of the layout's boxes, which were measured on another platform.
TEST_F(LayoutTest, LabelsHaveTheBoxesOfTheirCaptions) {
    if (!ui::boardFontIsTahoma()) GTEST_SKIP() << "the Tahoma-metric font (fonts-wine) is not installed";
    constexpr int kWidthTolerance = 4;
    EXPECT_EQ(form().findChildren<ui::BoardLabel*>().size(), 53);
    for (const board::layout::LabelSpec& row : board::layout::boardLabels()) {
        SCOPED_TRACE(row.name);
        ui::BoardLabel* label = form().label(row.name);
        ASSERT_NE(label, nullptr);
        ASSERT_NE(label->parentWidget(), nullptr);
        EXPECT_EQ(label->parentWidget()->objectName(), row.panel);
        EXPECT_EQ(label->text(), QString::fromUtf8(row.caption));
        // The position is relative to the panel checked above, not to the window.
        EXPECT_EQ(label->pos(), QPoint(row.left, row.top));
        EXPECT_EQ(label->height(), row.height);
        // A row width of 174 accepts 170 to 178.
        EXPECT_LE(std::abs(label->width() - row.width), kWidthTolerance) << "width " << label->width();
    }
}

TEST_F(LayoutTest, WrappedCaptionsBreakAtTheirBlanks) {
    if (!ui::boardFontIsTahoma()) GTEST_SKIP() << "the Tahoma-metric font (fonts-wine) is not installed";
    // The first line keeps its inner blanks, so a blank is a possible break and not a forced one.
    EXPECT_EQ(form().label("LabelMainText")->lines(),
              QStringList({"Система учета выработки линий розлива", "\"ТОРВЕЛ\""}));
    EXPECT_EQ(form().label("LabelL1Head")->lines(), QStringList({"Линия", "1"}));
    EXPECT_EQ(form().label("LabelL1WorkTimeTxt")->lines(), QStringList({"РАБОЧЕЕ", "ВРЕМЯ"}));
    EXPECT_EQ(form().label("LabelPerfomanceTxt")->lines(), QStringList({"Производительность", "упак/час"}));
}

TEST_F(LayoutTest, ReceivingLabelsGrowToTheRightFromAFixedLeftEdge) {
    ui::BoardLabel* packs = form().label("LabelAll");
    const int oneDigit = packs->width();
    packs->setText("1234567");
    EXPECT_EQ(packs->pos(), QPoint(16, 9));
    EXPECT_EQ(packs->height(), 42);
    // Seven digits are compared with six widths, which leaves room for rounding in the label's
    // width.
    EXPECT_GT(packs->width(), 6 * oneDigit);
    packs->setText("0");
    // The box shrinks again, so its width follows the current text and not the longest one so far.
    EXPECT_EQ(packs->width(), oneDigit);
}

// Right neighbours are stacked above left ones, so a unit caption covers a long figure, and
// the sum payable covers the caption above it.
TEST_F(LayoutTest, LabelsToTheRightAreStackedAbove) {
    for (ui::BoardPanel* panel : form().findChildren<ui::BoardPanel*>()) {
        SCOPED_TRACE(panel->objectName().toStdString());
        // Qt keeps sibling widgets in stacking order, the topmost last, so list order stands for
        // what covers what.
        const QList<ui::BoardLabel*> labels = panel->findChildren<ui::BoardLabel*>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 1; i < labels.size(); ++i) EXPECT_LE(labels[i - 1]->x(), labels[i]->x());
    }
    const QList<QObject*> sums = form().findChild<QWidget*>("PanelAll")->children();
    // The loop above accepts equal left edges in either order, so the pairs that must overlap
    // correctly are also checked by name.
    EXPECT_GT(sums.indexOf(form().label("LabelPrice")), sums.indexOf(form().label("LabelSummaTxt")));
    EXPECT_GT(sums.indexOf(form().label("LabelAllTxt1")), sums.indexOf(form().label("LabelAll")));
}

TEST_F(LayoutTest, LabelStylesFollowTheLayout) {
    EXPECT_EQ(form().label("LabelAll")->style().ink, QColor(0, 0, 255));
    EXPECT_EQ(form().label("LabelL1WorkTime")->style().ink, QColor(0, 0, 255));
    EXPECT_EQ(form().label("LabelPrice")->style().ink, QColor(255, 0, 0));
    EXPECT_EQ(form().label("LabelL1IdlePrice")->style().ink, QColor(255, 0, 0));
    // This label takes the palette's text colour, so the expected value is read from the palette
    // instead of being fixed.
    EXPECT_EQ(form().label("LabelCurrent")->style().ink, form().palette().color(QPalette::WindowText));
    EXPECT_TRUE(form().label("LabelProdHead")->style().bold);
    // pixelSize() is -1 for a font sized in points, so this also shows that the size was set in
    // pixels.
    EXPECT_EQ(form().label("LabelProdHead")->textFont().pixelSize(), 24);
    EXPECT_FALSE(form().label("Label12Head")->style().wordWrap);
    EXPECT_EQ(form().label("LabelL1All")->style().fill, QColor(204, 255, 204));
}

}  // namespace
