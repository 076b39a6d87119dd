#include "ui/board_label.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <string>
#include <vector>

#include "board/label_text.h"

namespace ui {
namespace {

QStringList toQStringList(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) list << QString::fromStdString(line);
    return list;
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
    return toQStringList(board::wrapAtBlanks(text.toStdString(), width, [&metrics](const std::string& line) {
        return metrics.horizontalAdvance(QString::fromStdString(line));
    }));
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
        const int px = board::fittingPixelSize(
            text_.toStdString(), style_.fontPx, style_.roomWidth, [this](const std::string& text, int size) {
                return QFontMetrics(boardFont(size, style_.bold)).horizontalAdvance(QString::fromStdString(text));
            });
        drawnFont_ = boardFont(px, style_.bold);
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
