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

}  // namespace

BoardLabel::BoardLabel(const QString& name, const QString& text, const Style& style, QWidget* parent)
    : QWidget(parent), style_(style), font_(boardFont(style.fontPx, style.bold)), metric_(classicMetric(font_)) {
    setObjectName(name);
    setFont(font_);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setText(text);
}

void BoardLabel::setText(const QString& text) {
    text_ = text;
    layOut();
    update();  // painted after the running handler returns, with the pass's other texts
}

int BoardLabel::lineWidth(const QString& line) const {
    return QFontMetrics(font_).horizontalAdvance(line);
}

void BoardLabel::layOut() {
    const QFontMetrics metrics(font_);
    lines_ = style_.wordWrap ? wrapAtBlanks(text_, metrics, style_.wrapWidth) : QStringList{text_};
    int width = 0;
    for (const QString& line : lines_) width = std::max(width, lineWidth(line));
    resize(width, metric_.lineHeight() * static_cast<int>(lines_.size()));
}

void BoardLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), style_.fill);
    painter.setFont(font_);
    painter.setPen(style_.ink);
    // The bold Tahoma-metric face draws with regular stems; a second pass one pixel to the
    // right makes the stems bold without changing the advances the box was sized by.
    const int passes = style_.bold ? 2 : 1;
    int baseline = metric_.ascent;
    for (const QString& line : lines_) {
        const int x = style_.centred ? (width() - lineWidth(line)) / 2 : 0;
        for (int pass = 0; pass < passes; ++pass) painter.drawText(QPoint(x + pass, baseline), line);
        baseline += metric_.lineHeight();
    }
}

}  // namespace ui
