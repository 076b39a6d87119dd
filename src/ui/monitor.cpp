#include "ui/monitor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ui/board_label.h"
#include "ui/board_panel.h"
#include "ui/colours.h"
#include "ui/icon.h"
#include "board/layout.h"
#include "board/label_room.h"
#include "ui/times.h"
#include "ui/window_functions.h"

namespace ui {
namespace {

// Room for the window manager's frame around a box, which is not known before it is mapped.
constexpr int kFrameAllowance = 32;

// The pass reads the dialog's texts as they stand, partial or empty.
// A dialog gone (only at shut-down) reads as empty texts.
class DialogTexts final : public stats::WindowTextSource {
public:
    explicit DialogTexts(TFormTimes* times) : times_(times) {}
    std::string fromText() const override { return times_ ? times_->EditFrom->text().toStdString() : std::string(); }
    std::string toText() const override { return times_ ? times_->EditTo->text().toStdString() : std::string(); }

private:
    QPointer<TFormTimes> times_;
};

class LabelWriter final : public stats::LabelSink {
public:
    explicit LabelWriter(const TFormUchet& form) : form_(form) {}
    void setLabelText(std::string_view labelName, std::string_view text) override {
        const QString name = QString::fromUtf8(labelName.data(), static_cast<qsizetype>(labelName.size()));
        BoardLabel* label = form_.label(name);
        if (!label) throw std::invalid_argument("The board has no label " + std::string(labelName));
        label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

private:
    const TFormUchet& form_;
};

}  // namespace

TFormUchet::TFormUchet(uchet::Clock& clock, engine::DataSettings settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      passes_(kProgramName, clock, std::move(settings)),
      title_(layout::labelNamed(kTitleLabel).caption) {
    setObjectName("FormUchet");
    setWindowTitle("Монитор");
    setWindowIcon(boardIcon());
    setFixedSize(layout::kBoardWidth, layout::kBoardHeight);
    setFont(boardFont(layout::kFormFontPx, false));
    QPalette background = palette();
    background.setColor(QPalette::Window, fillColour(layout::Fill::ButtonFace, palette()));
    setPalette(background);
    setAutoFillBackground(true);

    buildLayout();
    buildMenu();

    // Counts from the moment the window is built; nothing stops or re-times it. A precise
    // timer that fell behind fires once and then goes on an interval later, so ticks missed
    // during a long pass lead to one more pass, not to a burst.
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer");
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(kTimerIntervalMs);
    connect(timer_, &QTimer::timeout, this, &TFormUchet::TimerTimer);
    timer_->start();

    noticeTimer_ = new QTimer(this);
    noticeTimer_->setObjectName("NoticeTimer");
    noticeTimer_->setInterval(kNoticeTurnMs);
    connect(noticeTimer_, &QTimer::timeout, this, &TFormUchet::showNextNotice);
}

TFormUchet::~TFormUchet() {
    delete errorBox_.data();
    FormDestroy();
}

void TFormUchet::buildLayout() {
    std::vector<const layout::LabelSpec*> labels;
    for (const layout::LabelSpec& row : layout::boardLabels()) labels.push_back(&row);
    // Siblings made later are drawn over earlier ones: a label to the right covers a long text
    // of its left neighbour, and the sum payable the lowest rows of the caption above it.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const layout::LabelSpec* a, const layout::LabelSpec* b) { return a->left < b->left; });

    for (const layout::PanelSpec& panelSpec : layout::boardPanels()) {
        const QColor fill = fillColour(panelSpec.fill, palette());
        auto* panel = new BoardPanel(panelSpec.name, fill, this);
        panel->setGeometry(panelSpec.left, panelSpec.top, panelSpec.width, panelSpec.height);
        const auto receiving = layout::receivingLabels();
        for (const layout::LabelSpec* row : labels) {
            if (qstrcmp(row->panel, panelSpec.name) != 0) continue;
            BoardLabel::Style style;
            style.fontPx = row->fontPx;
            style.bold = row->bold;
            style.centred = row->centred;
            style.wordWrap = row->wordWrap;
            style.wrapWidth = row->width;
            // The pass's long figures are drawn smaller rather than under their unit caption.
            if (std::find_if(receiving.begin(), receiving.end(),
                             [row](const char* name) { return qstrcmp(name, row->name) == 0; }) != receiving.end())
                style.roomWidth = layout::roomWidth(*row);
            style.ink = inkColour(row->ink, palette());
            style.fill = fill;
            if (qstrcmp(row->name, kTitleLabel) == 0) style.keepsBox = true;
            auto* label = new BoardLabel(row->name, QString::fromUtf8(row->caption), style, panel);
            label->move(row->left, row->top);
            labels_.insert(label->objectName(), label);
        }
    }
}

void TFormUchet::buildMenu() {
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName("PopupMenu");
    QAction* refresh = popupMenu_->addAction("Обновить данные");
    refresh->setObjectName("NRefresh");
    connect(refresh, &QAction::triggered, this, &TFormUchet::TimerTimer);
    QAction* time = popupMenu_->addAction("Временной интервал");
    time->setObjectName("NTime");
    connect(time, &QAction::triggered, this, &TFormUchet::NTimeClick);
    popupMenu_->addSeparator()->setObjectName("NSep1");
    QAction* exit = popupMenu_->addAction("Выход");
    exit->setObjectName("NExit");
    connect(exit, &QAction::triggered, this, &TFormUchet::NExitClick);
}

void TFormUchet::setJournal(JournalWriter journal) {
    if (!journal) {
        passes_.setJournal({});
        return;
    }
    passes_.setJournal(
        [journal = std::move(journal)](const uchet::JournalEntry&, const std::string& line) { journal(line); });
}

engine::LoadResult TFormUchet::FormCreate() { return passes_.startUpLoad(); }

void TFormUchet::FormDestroy() { passes_.shutDown(); }

void TFormUchet::attachTimes(TFormTimes* times) {
    times_ = times;
    dialogTexts_ = std::make_unique<DialogTexts>(times);
    passes_.engine().setWindowTexts(*dialogTexts_);
}

void TFormUchet::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QRect desktop = screen->virtualGeometry();
    // Integer division rounds toward zero; an edge off the desktop goes to the desktop's edge.
    const int left = std::max(area.left() + (area.width() - width()) / 2, desktop.left());
    const int top = std::max(area.top() + (area.height() - height()) / 2, desktop.top());
    move(left, top);
}

engine::PassResult TFormUchet::runPass() {
    if (!times_) throw std::logic_error("The time interval dialog is not attached");
    LabelWriter writer(*this);
    engine::PassResult result = passes_.runPass(writer);
    title_.setNotices(passes_.notices());
    showTitle();
    return result;
}

void TFormUchet::setQuietWarning(bool on) {
    title_.setOn(on);
    showTitle();
}

void TFormUchet::showTitle() {
    BoardLabel* title = label(kTitleLabel);
    const board::TitleNotices::Shown shown =
        title_.shown([title](const std::string& text) { return title->fitsBox(QString::fromStdString(text)); });
    if (!shown.turning)
        noticeTimer_->stop();
    else if (!noticeTimer_->isActive())
        noticeTimer_->start();
    title->setText(QString::fromStdString(shown.text));
    title->setInk(shown.red ? inkColour(layout::Ink::Red, palette()) : title->style().ink);
}

void TFormUchet::showNextNotice() {
    title_.turn();
    showTitle();
}

void TFormUchet::TimerTimer() {
    if (!startUpEnded()) {
        loadAgainDuringStartUp();
        return;
    }
    const engine::PassResult result = runPass();
    if (const auto error = engine::BoardPasses::errorShown(result))
        showError(QString::fromStdString(*error));
    else if (result.status == engine::PassStatus::Ok)
        closeError();  // the tables were read again (a pass in the daily pause reads none)
}

// The start-up error box waits for an OK that nobody may give on an unattended PC. While it is
// open the timer loads the reference tables again, and once they are read the box closes by
// itself and start-up goes on with complete lists.
void TFormUchet::loadAgainDuringStartUp() {
    if (!passes_.loadAgainDuringStartUp()) return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->objectName() == kStartUpErrorBoxName)
        modal->close();
}

void TFormUchet::NTimeClick() {
    if (times_) times_->showInFront();
}

void TFormUchet::NExitClick() { close(); }

BoardLabel* TFormUchet::label(const QString& name) const { return labels_.value(name, nullptr); }

QString TFormUchet::labelText(const QString& name) const {
    const BoardLabel* found = label(name);
    return found ? found->text() : QString();
}

QMessageBox* TFormUchet::errorBox() const { return errorBox_ && errorBox_->isVisible() ? errorBox_.data() : nullptr; }

// A failing pass opens the box unless one is open already: passes go on every minute, but
// unanswered boxes never pile up. The box does not block the program, so the timer runs on.
void TFormUchet::showError(const QString& message) {
    if (QMessageBox* open = errorBox()) {
        // One that was minimised is brought back: an error nobody sees helps nobody.
        if (open->windowState() & Qt::WindowMinimized) {
            open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
            open->show();
        }
        return;
    }
    // Not a child window of the board: window managers minimise a dialog's parent with it
    // (openbox does), and the board would vanish from the wall. It stays above the board
    // instead, and the board deletes it when it goes.
    auto* box = new QMessageBox(QMessageBox::Critical, kProgramName, message, QMessageBox::Ok);
    box->setObjectName("ErrorBox");
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::WindowStaysOnTopHint);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    connect(box, &QDialog::finished, box, &QObject::deleteLater);
    errorBox_ = box;
    // Off the figures: a box left open on an unattended board hid a sum for days.
    if (const QScreen* screen = QGuiApplication::screenAt(geometry().center())) {
        box->adjustSize();
        const QSize framed = box->size() + QSize(kFrameAllowance, kFrameAllowance);
        box->move(errorBoxPlace(frameGeometry(), framed, screen->availableGeometry()));
    }
    box->open();
}

void TFormUchet::closeError() {
    if (QMessageBox* open = errorBox()) open->done(QMessageBox::Ok);
}

QPoint errorBoxPlace(const QRect& board, const QSize& box, const QRect& screen) {
    const auto onScreen = [&](QPoint at) {
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - box.width())));
        at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - box.height())));
        return at;
    };
    const int centredX = board.left() + (board.width() - box.width()) / 2;
    const int centredY = board.top() + (board.height() - box.height()) / 2;
    const QPoint candidates[] = {{centredX, board.bottom() + 1},
                                 {centredX, board.top() - box.height()},
                                 {board.right() + 1, centredY},
                                 {board.left() - box.width(), centredY}};
    QPoint best = onScreen(candidates[0]);
    qint64 leastCovered = -1;
    for (const QPoint& candidate : candidates) {
        const QPoint at = onScreen(candidate);
        const QRect covered = QRect(at, box).intersected(board);
        const qint64 area = covered.isEmpty() ? 0 : qint64{covered.width()} * covered.height();
        if (leastCovered < 0 || area < leastCovered) {
            best = at;
            leastCovered = area;
        }
        if (area == 0) break;
    }
    return best;
}

void TFormUchet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    allowOnlyClosing(*this);
}

// The board hangs on the wall: nothing is meant to minimise it, but a window manager that
// minimises a dialog's parent with it, or a stray key, could. It comes straight back.
void TFormUchet::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        QTimer::singleShot(0, this, [this] {
            if (!(windowState() & Qt::WindowMinimized)) return;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
        });
    }
}

void TFormUchet::contextMenuEvent(QContextMenuEvent* event) {
    // Labels and panels have no menu of their own; their requests arrive here.
    popupMenu_->popup(event->globalPos());
}

}  // namespace ui
