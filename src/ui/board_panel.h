#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

// A coloured panel of the board: a one-pixel raised outer bevel (highlight on top and left,
// shadow on bottom and right), a one-pixel lowered inner bevel just inside it (the other way
// round) and its colour in the rest. No caption, no menu of its own.
class BoardPanel : public QWidget {
    Q_OBJECT
public:
    BoardPanel(const QString& name, const QColor& fill, QWidget* parent);

    const QColor& fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

}  // namespace ui
