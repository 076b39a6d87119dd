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
//
// A label that keeps its box (the title) is sized once, to its first text, and later texts are
// broken within that box and drawn in it, so that nothing around it moves; a line break
// ("\n") in a word-wrapped text starts a new line.
//
// A label with a room width never draws past it: a text that would is drawn at the largest
// smaller size that fits, on the same baseline, so that no digit of a long figure hides under
// the caption to its right. A text that fits is drawn as it always was.
class BoardLabel : public QWidget {
    Q_OBJECT
public:
    struct Style {
        int fontPx = 11;
        bool bold = false;
        bool centred = false;
        bool wordWrap = false;
        int wrapWidth = 0;      // for word-wrapped labels
        int roomWidth = 0;      // one-line labels: the widest the text may be drawn; 0 for no bound
        bool keepsBox = false;  // word-wrapped labels: the box stays as the first text made it
        QColor ink;
        QColor fill;
    };

    BoardLabel(const QString& name, const QString& text, const Style& style, QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);

    // The colour the text is drawn in: the style's until set otherwise.
    QColor ink() const { return ink_; }
    void setInk(const QColor& ink);
    // Whether `text` would be drawn whole inside the box as it stands now: no more lines than
    // fit its height, none wider than it.
    bool fitsBox(const QString& text) const;

    const Style& style() const { return style_; }
    const QFont& textFont() const { return font_; }
    // The font the text is drawn in now: textFont(), or a smaller size when it had no room.
    const QFont& drawnFont() const { return drawnFont_; }
    // The lines as drawn (one unless word-wrapped).
    const QStringList& lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();
    int lineWidth(const QString& line) const;
    QStringList brokenLines(const QString& text) const;

    Style style_;
    QFont font_;
    QFont drawnFont_;
    TextMetric metric_;
    QString text_;
    QStringList lines_;
    QColor ink_;
    bool boxKept_ = false;
};

}  // namespace ui
