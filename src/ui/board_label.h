#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include "ui/board_font.h"

namespace ui {

// A text on the board that sizes its box to its text whenever the text changes, left edge
// fixed, fills the box with its panel's colour and draws the text from the box's top. A
// word-wrapped label breaks its text at blanks within its given width and takes the widest
// line's width and as many lines' height. It has no menu of its own: a right click goes on to
// the window.
class BoardLabel : public QWidget {
    Q_OBJECT
public:
    struct Style {
        int fontPx = 11;
        bool bold = false;
        bool centred = false;
        bool wordWrap = false;
        int wrapWidth = 0;  // for word-wrapped labels
        QColor ink;
        QColor fill;
    };

    BoardLabel(const QString& name, const QString& text, const Style& style, QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);

    const Style& style() const { return style_; }
    const QFont& textFont() const { return font_; }
    // The lines as drawn (one unless word-wrapped).
    const QStringList& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();
    int lineWidth(const QString& line) const;

    Style style_;
    QFont font_;
    TextMetric metric_;
    QString text_;
    QStringList lines_;
};

}  // namespace ui
