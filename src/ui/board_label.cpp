#include "ui/board_label.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace ui {
namespace {

// Greedy breaking at blanks, as a word-wrapped desktop label does: a word that is wider than
// the whole width stands on a line of its own; blanks at the ends of a line take no room.
QStringList wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString current;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (current.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
            current = candidate;
        } else {
            lines << current;
            current = word;
        }
    }
    if (!current.isEmpty() || lines.isEmpty()) lines << current;
    return lines;
}

// The largest size below `font`'s whose advance for `text` is at most `room` (down to one
// pixel, which draws something even where nothing fits).
QFont largestFittingFont(const QFont& font, bool bold, const QString& text, int room) {
    for (int px = font.pixelSize() - 1; px > 1; --px) {
        QFont smaller = boardFont(px, bold);
        if (QFontMetrics(smaller).horizontalAdvance(text) <= room) return smaller;
    }
    return boardFont(1, bold);
}

// Pixels the strokes are widened by: the bold face's stems are about a twelfth of the em
// wider than the regular ones.
int emboldening(int pixelSize) { return std::max(1, pixelSize / 12); }

// Bold text drawn from the regular face, struck again one pixel further right for each pixel
// of emboldening, with the difference between the bold advances (which size the box) and the
// regular ones spread evenly after every character. The bold Tahoma-metric face puts
// regular-weight letters on wider bold advances, which leaves gaps inside words («ВЫ ПУЩЕНО»);
// this keeps the box and the even spacing of a bold face.
void drawEmboldened(QPainter& painter, const QFont& boldFont, int x, int baseline, const QString& line) {
    QFont regular = boardFont(boldFont.pixelSize(), false);
    if (!line.isEmpty()) {
        const qreal spread =
            QFontMetricsF(boldFont).horizontalAdvance(line) - QFontMetricsF(regular).horizontalAdvance(line);
        regular.setLetterSpacing(QFont::AbsoluteSpacing, spread / static_cast<qreal>(line.size()));
    }
    painter.setFont(regular);
    for (int stroke = 0; stroke <= emboldening(boldFont.pixelSize()); ++stroke)
        painter.drawText(QPoint(x + stroke, baseline), line);
}

}  // namespace

BoardLabel::BoardLabel(const QString& name, const QString& text, const Style& style, QWidget* parent)
    : QWidget(parent),
      style_(style),
      font_(boardFont(style.fontPx, style.bold)),
      drawnFont_(font_),
      metric_(classicMetric(font_)),
      ink_(style.ink) {
    setObjectName(name);
    setFont(font_);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setText(text);
    boxKept_ = style_.keepsBox;
}

void BoardLabel::setText(const QString& text) {
    text_ = text;
    layOut();
    update();  // painted after the running handler returns, with the pass's other texts
}

void BoardLabel::setInk(const QColor& ink) {
    if (ink == ink_) return;
    ink_ = ink;
    update();
}

int BoardLabel::lineWidth(const QString& line) const { return QFontMetrics(font_).horizontalAdvance(line); }

// A kept box breaks later texts within its own width, not the wider one its first text had.
QStringList BoardLabel::brokenLines(const QString& text) const {
    if (!style_.wordWrap) return {text};
    const QFontMetrics metrics(font_);
    const int width = boxKept_ ? this->width() : style_.wrapWidth;
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) lines << wrapAtBlanks(paragraph, metrics, width);
    return lines;
}

bool BoardLabel::fitsBox(const QString& text) const {
    const QStringList lines = brokenLines(text);
    if (lines.size() * metric_.lineHeight() > height()) return false;
    return std::all_of(lines.begin(), lines.end(), [this](const QString& line) { return lineWidth(line) <= width(); });
}

void BoardLabel::layOut() {
    lines_ = brokenLines(text_);
    if (boxKept_) return;
    int width = 0;
    for (const QString& line : lines_) width = std::max(width, lineWidth(line));
    drawnFont_ = font_;
    if (!style_.wordWrap && style_.roomWidth > 0 && width > style_.roomWidth) {
        drawnFont_ = largestFittingFont(font_, style_.bold, text_, style_.roomWidth);
        width = QFontMetrics(drawnFont_).horizontalAdvance(text_);
    }
    resize(width, metric_.lineHeight() * static_cast<int>(lines_.size()));
}

void BoardLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), style_.fill);
    painter.setFont(drawnFont_);
    painter.setPen(ink_);
    // A smaller size keeps the baseline of the size the box was made for.
    int baseline = metric_.ascent;
    for (const QString& line : lines_) {
        const int x = style_.centred ? (width() - lineWidth(line)) / 2 : 0;
        if (style_.bold)
            drawEmboldened(painter, drawnFont_, x, baseline, line);
        else
            painter.drawText(QPoint(x, baseline), line);
        baseline += metric_.lineHeight();
    }
}

}  // namespace ui
