// How the labels draw their texts: long figures stay whole beside their unit captions, texts
// that fit are drawn exactly as a plain text at the classic baseline, and bold captions have
// no gaps inside their words.

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstring>

#include "board_fixture.h"
#include "ui/board_font.h"
#include "board/label_room.h"
#include "board/layout.h"

namespace {

QImage grabbed(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The text as a plain text at the label's baseline, `width` wide: the drawing of every label
// whose text fits its room.
QImage plainDrawing(const ui::BoardLabel& label, const QFont& font, int width) {
    QImage image(width, label.height(), QImage::Format_RGB32);
    image.fill(label.style().fill);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(label.style().ink);
    painter.drawText(QPoint(0, ui::classicMetric(label.textFont()).ascent), label.text());
    return image;
}

bool inkInColumns(const QImage& image, int from, QRgb fill) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = from; x < image.width(); ++x)
            if (image.pixel(x, y) != fill) return true;
    return false;
}

const board::layout::LabelSpec& specNamed(const char* name) {
    for (const board::layout::LabelSpec& row : board::layout::boardLabels())
        if (std::strcmp(row.name, name) == 0) return row;
    throw std::invalid_argument(name);
}

class LabelDrawingTest : public BoardTest {
protected:
    void SetUp() override {
        writeReferenceTables();
        start();
    }
};

// The longest texts the pass can write: 32-bit packs and counts per hour, decalitres and sums
// from them, sums of tens of millions of roubles, and minutes of a 32-bit count.
TEST_F(LabelDrawingTest, LongFiguresAreDrawnWholeBeforeTheCaptionToTheirRight) {
    const struct {
        const char* label;
        const char* text;
        const char* caption;
    } cases[] = {
        {"LabelAll", "-2147483648", "LabelAllTxt1"},
        {"LabelL1All", "2147483647", "LabelL1AllTxt1"},
        {"LabelAllDal", "10116,9", "LabelAllDalTxt"},
        {"LabelAllDal", "-322122547,2", "LabelAllDalTxt"},
        {"LabelL1AllDal", "3221225471,99", "LabelL1AllDalTxt"},
        {"LabelPrice", "-12345678,91", "LabelPriceTxt"},
        {"LabelL1Price", "99999999,99", "LabelL1PriceTxt"},
        {"LabelIdlePrice", "12345678,91", "LabelIdlePriceTxt"},
        {"LabelL1IdlePrice", "-4197,59", "LabelL1IdlePriceTxt"},
        {"LabelAverage", "128849018820", "LabelMinTxt"},
        {"LabelCurrent", "-2147483648", "LabelMaxTxt"},
        {"LabelL1Current", "-2147483648", "LabelL1MaxTxt"},
        {"LabelMin", "-2147483648", nullptr},  // bounded by the panel's bevel
        {"LabelL1Max", "-2147483648", nullptr},
        {"LabelWorkTime", "35791394:07", nullptr},
        {"LabelL1Idle", "35791394:07", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.label << " " << c.text);
        ui::BoardLabel* label = form().label(c.label);
        ASSERT_NE(label, nullptr);
        label->setText(QString::fromUtf8(c.text));
        const board::layout::LabelSpec& labelSpec = specNamed(c.label);
        const int room = board::layout::roomWidth(labelSpec);
        const int right = c.caption ? specNamed(c.caption).left : board::layout::panelNamed(labelSpec.panel).width - 2;
        EXPECT_EQ(labelSpec.left + room, right);

        EXPECT_LT(label->drawnFont().pixelSize(), label->textFont().pixelSize());
        EXPECT_LE(label->width(), room);
        EXPECT_EQ(label->height(), labelSpec.height);
        // Not a size smaller than needed.
        const QFont larger = ui::boardFont(label->drawnFont().pixelSize() + 1, false);
        EXPECT_GT(QFontMetrics(larger).horizontalAdvance(label->text()), room);

        // Drawn without a box to stop it, the text leaves no ink beyond the label's box, and
        // the label shows it so: every character is inside.
        const QImage free = plainDrawing(*label, label->drawnFont(), label->width() + 40);
        EXPECT_FALSE(inkInColumns(free, label->width(), label->style().fill.rgb()));
        EXPECT_EQ(grabbed(*label), free.copy(0, 0, label->width(), label->height()));
    }
}

// Every receiving label with texts that fit: the same pixels as the plain text in the label's
// own font (the drawing the board has always had).
TEST_F(LabelDrawingTest, TextsThatFitAreDrawnAsBefore) {
    const char* const texts[] = {"0", "17205", "1391,4", "6393,59", "00:17", "22.12.2026", "-1"};
    for (const char* name : board::layout::receivingLabels()) {
        ui::BoardLabel* label = form().label(name);
        ASSERT_NE(label, nullptr);
        for (const char* text : texts) {
            label->setText(QString::fromUtf8(text));
            if (QFontMetrics(label->textFont()).horizontalAdvance(label->text()) > label->style().roomWidth) continue;
            SCOPED_TRACE(::testing::Message() << name << " " << text);
            EXPECT_EQ(label->drawnFont(), label->textFont());
            EXPECT_EQ(grabbed(*label), plainDrawing(*label, label->textFont(), label->width()));
        }
    }
}

TEST_F(LabelDrawingTest, OnlyReceivingLabelsHaveARoom) {
    for (const board::layout::LabelSpec& row : board::layout::boardLabels()) {
        SCOPED_TRACE(row.name);
        const auto receiving = board::layout::receivingLabels();
        const bool isReceiving = std::any_of(receiving.begin(), receiving.end(),
                                             [&](const char* name) { return std::strcmp(name, row.name) == 0; });
        EXPECT_EQ(form().label(row.name)->style().roomWidth > 0, isReceiving);
    }
}

// The widest run of background columns between the first and the last inked column.
int widestGap(const QImage& image, QRgb fill) {
    int first = -1, last = -1;
    QList<bool> inked(image.width(), false);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) inked[x] = inked[x] || qGray(image.pixel(x, y)) < qGray(fill) - 60;
        if (inked[x]) {
            if (first < 0) first = x;
            last = x;
        }
    }
    int widest = 0, run = 0;
    for (int x = first; x <= last; ++x) {
        run = inked[x] ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest;
}

// The bold Tahoma-metric face leaves a gap after «Ы» wide enough to read as a blank
// («ВЫ ПУЩЕНО»: 7 px inside the word against 12 px at a blank); in the bold captions every
// gap inside a word is less than half the gap at a blank of the same size.
TEST_F(LabelDrawingTest, BoldWordsHaveNoGapInside) {
    if (!ui::boardFontIsTahoma()) GTEST_SKIP() << "the Tahoma-metric font (fonts-wine) is not installed";
    const struct {
        const char* label;
        const char* word;
    } cases[] = {
        {"LabelProdHead", "ВЫПУЩЕНО"},  {"LabelProdHead", "ПРОДУКЦИИ"}, {"LabelLineHead", "ЛИНИЯ"},
        {"LabelIdleHead", "ПРОСТОИ"},   {"Label12IdleTxt", "выгода"},   {"Label12IdleTxt", "упущенная"},
        {"LabelMainText", "выработки"}, {"LabelMainText", "Система"},   {"LabelWorkTimeTxt", "РАБОЧЕЕ"},
        {"LabelWorkTimeTxt2", "ВРЕМЯ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.label << " " << c.word);
        ui::BoardLabel* label = form().label(c.label);
        ASSERT_TRUE(label->style().bold);
        label->setText(QString::fromUtf8(c.word));
        const int inside = widestGap(grabbed(*label), label->style().fill.rgb());
        label->setText(QString::fromUtf8("И И"));
        const int blank = widestGap(grabbed(*label), label->style().fill.rgb());
        EXPECT_LT(2 * inside, blank) << "widest gap inside " << inside << ", at a blank " << blank;
    }
}

}  // namespace
