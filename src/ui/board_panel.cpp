#include "ui/board_panel.h"

#include <QPainter>

namespace ui {
namespace {

// One bevel ring: `topLeft` along the top and left edges, `bottomRight` along the bottom and
// right edges of `r`; the top-right corner goes to `bottomRight`, the bottom-left to `topLeft`,
// as the desktop's 3-D frames draw them.
void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

}  // namespace

BoardPanel::BoardPanel(const QString& name, const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    painter.fillRect(rect(), fill_);
    drawBevel(painter, rect(), highlight, shadow);
    drawBevel(painter, rect().adjusted(1, 1, -1, -1), shadow, highlight);
}

}  // namespace ui
