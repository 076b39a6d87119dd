#pragma once

#include <QHash>

#include <functional>
#include <string>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

#include "board/title_notices.h"
#include "engine/board_passes.h"

class QMenu;
class QMessageBox;
class QTimer;

namespace ui {

class BoardLabel;
class TFormTimes;

// The wall-board window: 16 panels and 53 labels built from the layout tables, the context
// menu, the minute timer, and the pass engine that holds the four table components and the
// reference lists.
//
// Start-up order: construct (the timer starts counting), FormCreate (the caller shows a load
// error and goes on), create the dialog, attachTimes, show. Ticks and menu
// clicks before attachTimes run no pass, since there are no From and To texts to read yet.
class TFormUchet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimerIntervalMs = 60000;
    // How long each of several title notices stays when they do not fit the title together.
    static constexpr int kNoticeTurnMs = board::kNoticeTurnMs;
    // Takes one finished journal line ("<3>uchet: 2026-12-22 14:05:00 ...\n").
    using JournalWriter = std::function<void(const std::string& line)>;

    TFormUchet(uchet::Clock& clock, engine::DataSettings settings, QWidget* parent = nullptr);
    ~TFormUchet() override;  // runs FormDestroy before any component goes

    // Where the board's errors and notes go besides the screen (stderr, which systemd takes
    // into the journal); none by default.
    void setJournal(JournalWriter journal);

    // Loads Volum.dbf and Tarif.DBF through TableVolum and TableTarif into the engine's lists.
    // Stops at the first failure, keeping the rows read before it; the journal gets the error.
    engine::LoadResult FormCreate();
    // Empties the reference lists.
    void FormDestroy();

    // Ends start-up: from now on ticks and "Обновить данные" run passes over this dialog's texts.
    void attachTimes(TFormTimes* times);
    bool startUpEnded() const { return !times_.isNull(); }

    // Puts the window in the middle of the screen (before it is first shown).
    void centreOnScreen();

    // The refresh pass as the timer and NRefresh run it: an error is shown in the error box
    // (at most one open at a time, standing off the board's figures) and written to the
    // journal, and the timer runs on. A failed loading again of the reference tables is shown
    // as such an error. The first pass after it that reads the tables and loads them closes the
    // box by itself: nobody may be there to answer it, and the title has said the figures were
    // not live meanwhile; the journal keeps every line. Before start-up
    // ended it runs no pass; while the start-up loading has failed it loads again, and closes
    // the start-up error box once that succeeds.
    void TimerTimer();
    // Shows the time interval dialog, or brings it to the front.
    void NTimeClick();
    // Closes the window, which ends the program.
    void NExitClick();

    // One pass that gives back its result instead of showing an error (tests, the snapshot
    // tool); the journal and the title hear of it as after any pass. Needs the dialog attached.
    engine::PassResult runPass();

    // Whether the title says so while the figures are not live: a failed pass («Нет связи с
    // данными с 14:32») or a quiet line («ПЭТ-12: нет данных с 14:32»), in the layout's red, in
    // the title's own font and box. On by default; off, the title stays as it always was.
    // Several notices stand one under the other where they fit the title's box together, else
    // they take turns, each for kNoticeTurnMs, as noticeTimer() ticks.
    void setQuietWarning(bool on);
    QTimer* noticeTimer() const { return noticeTimer_; }

    BoardLabel* label(const QString& name) const;
    QString labelText(const QString& name) const;
    QTimer* timer() const { return timer_; }
    QMenu* popupMenu() const { return popupMenu_; }
    // The error box while it is open, else nullptr.
    QMessageBox* errorBox() const;

    engine::PassEngine& passEngine() { return passes_.engine(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void buildMenu();
    void showTitle();
    void showNextNotice();
    void showError(const QString& message);
    void closeError();
    void loadAgainDuringStartUp();

    engine::BoardPasses passes_;
    QPointer<TFormTimes> times_;
    std::unique_ptr<stats::WindowTextSource> dialogTexts_;
    QHash<QString, BoardLabel*> labels_;
    QMenu* popupMenu_ = nullptr;
    QTimer* timer_ = nullptr;
    QPointer<QMessageBox> errorBox_;
    board::TitleNotices title_;
    QTimer* noticeTimer_ = nullptr;
};

// The header's title: the one text on the board that carries no figure, and so the place that
// says when the figures are not live.
inline constexpr const char* kTitleLabel = board::kTitleLabel;

// Where a box of `box`'s size (its frame included) stands so that it covers none of the board
// at `board`, on the screen's area `screen`: below the board, else above it, else to its right
// or left, each centred on the board where the screen allows. Where none of those has room (a
// screen the board's own size), the one of them, moved onto the screen, that covers the least
// of the board.
QPoint errorBoxPlace(const QRect& board, const QSize& box, const QRect& screen);

// The program's name: the title of its error boxes.
inline constexpr const char* kProgramName = "uchet";
// The object name of the box that shows a start-up error.
inline constexpr const char* kStartUpErrorBoxName = "StartUpErrorBox";

}  // namespace ui
