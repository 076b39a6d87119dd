#include "ui/times.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/board_font.h"
#include "ui/board_label.h"
#include "ui/colours.h"
#include "board/layout.h"

namespace ui {

TFormTimes::TFormTimes(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("FormTimes");
    setWindowTitle("Временной интервал");
    setFixedSize(layout::kTimesWidth, layout::kTimesHeight);
    setFont(boardFont(layout::kFormFontPx, false));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, fillColour(layout::Fill::ButtonFace, palette()));
    setPalette(background);
    // Closing the board ends the program even while the dialog is shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    for (const layout::LabelSpec& row : layout::timesLabels()) {
        BoardLabel::Style style;
        style.fontPx = row.fontPx;
        style.ink = inkColour(row.ink, palette());
        style.fill = fillColour(layout::Fill::ButtonFace, palette());
        auto* label = new BoardLabel(row.name, QString::fromUtf8(row.caption), style, this);
        label->move(row.left, row.top);
    }
    // Tab order follows the order of the table's rows, as each edit is linked to the one before
    // it.
    QLineEdit* previous = nullptr;
    for (const layout::EditSpec& row : layout::timesEdits()) {
        auto* edit = new QLineEdit(QString::fromUtf8(row.text), this);
        edit->setObjectName(row.name);
        edit->setMaxLength(row.maxLength);  // applies to typing and pasting alike
        edit->setGeometry(row.left, row.top, row.width, row.height);
        if (previous) setTabOrder(previous, edit);
        previous = edit;
        // The rows are matched by name, so renaming one in the table leaves its public pointer
        // null.
        if (qstrcmp(row.name, "EditFrom") == 0) EditFrom = edit;
        if (qstrcmp(row.name, "EditTo") == 0) EditTo = edit;
    }
}

void TFormTimes::showInFront() {
    // Only the minimised bit is cleared, so other window states survive.
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    if (!placed_) {
        centreFrame();
        // Set after centreFrame, so that moves caused by this first placing are ignored in
        // event().
        placed_ = true;
    }
    raise();
    activateWindow();
}

void TFormTimes::centreFrame() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize outer = frameGeometry().size();
    // With an outer size of 300x200 on a 1920x1080 screen at 0,0 this gives 810,440; once a frame
    // makes it 308x228, it gives 806,426.
    move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}

// The window manager's frame is known only once it has framed the window, after the first
// show: the first exposure with a frame centres the dialog again by its outer size.
bool TFormTimes::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (placed_ && !frameKnown_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)) {
        if (frameGeometry().size() != size()) {
            frameKnown_ = true;
            centreFrame();
        }
    }
    return handled;
}

}  // namespace ui
