#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dbf/table.h"
#include "refdata/reference_lists.h"

class QMenu;
class QMessageBox;
class QTimer;

namespace uchet { class Clock; }

namespace ui {

class BoardLabel;
class TFormTimes;

// The Monitor module's reference lists (Volums and Tarifs): filled by FormCreate, read by every
// pass, emptied by FormDestroy. They belong to the module, beside the window, not to it.
refdata::ReferenceLists& MonitorLists();

// The wall-board window: 16 panels and 53 labels built from the layout tables, the context
// menu, the minute timer and the four table components.
//
// Start-up order: construct (the timer starts counting), FormCreate (throws on a load error;
// the caller shows it and goes on), create the dialog, attachTimes, show. Ticks and menu
// clicks before attachTimes run no pass, since there are no From and To texts to read yet.
class TFormUchet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimerIntervalMs = 60000;

    TFormUchet(uchet::Clock& clock, dbf::Session& session, QWidget* parent = nullptr);
    ~TFormUchet() override;  // runs FormDestroy before any component goes

    // Loads Volum.dbf and Tarif.DBF through TableVolum and TableTarif into MonitorLists().
    // Throws (dbf::Error) at the first failure, keeping the rows read before it.
    void FormCreate();
    // Empties MonitorLists().
    void FormDestroy();

    // Ends start-up: from now on ticks and "Обновить данные" run passes over this dialog's texts.
    void attachTimes(TFormTimes* times);
    bool startUpEnded() const { return !times_.isNull(); }

    // Puts the window in the middle of the screen (before it is first shown).
    void centreOnScreen();

    // The refresh pass as the timer and NRefresh run it: an error is shown in the error box
    // (at most one open at a time) and the timer runs on. Does nothing before start-up ended.
    void TimerTimer();
    // Shows the time interval dialog, or brings it to the front.
    void NTimeClick();
    // Closes the window, which ends the program.
    void NExitClick();

    // One pass that throws its error instead of showing it (tests, the snapshot tool).
    // Needs the dialog attached.
    void runPass();

    BoardLabel* label(const QString& name) const;
    QString labelText(const QString& name) const;
    QTimer* timer() const { return timer_; }
    QMenu* popupMenu() const { return popupMenu_; }
    // The error box while it is open, else nullptr.
    QMessageBox* errorBox() const;

    dbf::Table TableUchet;
    dbf::Table TableUchet1;
    dbf::Table TableVolum;
    dbf::Table TableTarif;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void buildMenu();
    void showError(const QString& message);

    uchet::Clock& clock_;
    QPointer<TFormTimes> times_;
    QHash<QString, BoardLabel*> labels_;
    QMenu* popupMenu_ = nullptr;
    QTimer* timer_ = nullptr;
    QPointer<QMessageBox> errorBox_;
};

// The program's name: the title of its error boxes.
inline constexpr const char* kProgramName = "uchet";

}  // namespace ui
