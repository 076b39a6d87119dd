// The context menu, the minute timer and what they start.

#include <QAction>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

#include "board_fixture.h"

namespace {

class MenuTest : public BoardTest {
protected:
    void SetUp() override {
        writeReferenceTables();
        start();
        form().centreOnScreen();
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }
    void TearDown() override { form().popupMenu()->hide(); }
    QAction* item(const char* name) { return form().popupMenu()->findChild<QAction*>(name); }
};

TEST_F(MenuTest, HasItsFourItemsInOrder) {
    const QList<QAction*> actions = form().popupMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    const struct {
        const char* name;
        const char* text;
        bool separator;
    } expected[] = {
        {"NRefresh", "Обновить данные", false},
        {"NTime", "Временной интервал", false},
        {"NSep1", "", true},
        {"NExit", "Выход", false},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actions[i]->objectName(), expected[i].name);
        EXPECT_EQ(actions[i]->isSeparator(), expected[i].separator);
        if (!expected[i].separator) {
            EXPECT_EQ(actions[i]->text(), expected[i].text);
        }
        EXPECT_TRUE(actions[i]->shortcut().isEmpty());
        EXPECT_FALSE(actions[i]->isCheckable());
        EXPECT_TRUE(actions[i]->icon().isNull());
        EXPECT_TRUE(actions[i]->isEnabled());
        EXPECT_TRUE(actions[i]->isVisible());
    }
}

// Labels and panels have no menu of their own: a right click on them, on the gaps between the
// panels or on the strip at the right edge opens the window's menu at the pointer.
TEST_F(MenuTest, RightClickAnywhereOpensTheMenuAtThePointer) {
    const struct {
        const char* widget;
        QPoint pos;
    } targets[] = {
        {"LabelAll", {3, 20}},      // a label
        {"PanelAll", {200, 130}},   // a panel, away from its labels
        {"FormUchet", {145, 150}},  // the gap between two panels
        {"FormUchet", {785, 200}},  // the strip at the right edge
    };
    for (const auto& target : targets) {
        SCOPED_TRACE(target.widget);
        QWidget* widget =
            target.widget == QStringLiteral("FormUchet") ? &form() : form().findChild<QWidget*>(target.widget);
        ASSERT_NE(widget, nullptr);
        form().popupMenu()->hide();
        const QPoint global = widget->mapToGlobal(target.pos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, target.pos, global);
        QApplication::sendEvent(widget, &event);
        EXPECT_TRUE(form().popupMenu()->isVisible());
        const QRect menu = form().popupMenu()->geometry();
        // Kept on the screen, the menu may have to open to the left of a pointer near the edge.
        if (global.x() + menu.width() <= form().screen()->geometry().right()) {
            EXPECT_EQ(menu.topLeft(), global);
        }
    }
}

TEST_F(MenuTest, RefreshRunsAPassAtOnceWithoutMovingTheTicks) {
    QTest::qWait(300);
    const int before = form().timer()->remainingTime();
    item("NRefresh")->trigger();
    const int after = form().timer()->remainingTime();
    EXPECT_EQ(text("LabelDate"), "22.12.2026");
    EXPECT_EQ(text("LabelTime"), "10:00");
    EXPECT_TRUE(form().timer()->isActive());
    EXPECT_EQ(form().timer()->interval(), 60000);
    EXPECT_LE(after, before);
    EXPECT_GT(after, before - 1000);
    EXPECT_LT(after, 60000 - 250);  // not restarted
}

TEST_F(MenuTest, TimeItemShowsTheDialogAndBringsItBack) {
    EXPECT_FALSE(times().isVisible());
    item("NTime")->trigger();
    EXPECT_TRUE(times().isVisible());
    form().activateWindow();
    item("NTime")->trigger();
    EXPECT_TRUE(times().isVisible());
    EXPECT_FALSE(times().isModal());
}

// Runs the program's message loop until something ends it; gives up with 99 after two seconds.
int runLoopAfter(const std::function<void()>& action) {
    QTimer::singleShot(0, action);
    QTimer::singleShot(2000, [] { QApplication::exit(99); });
    return QApplication::exec();
}

TEST_F(MenuTest, ExitEndsTheProgramWithCodeZeroEvenWithTheDialogShown) {
    item("NTime")->trigger();
    EXPECT_EQ(runLoopAfter([this] { item("NExit")->trigger(); }), 0);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(MenuTest, ClosingTheDialogDoesNotEndTheProgram) {
    item("NTime")->trigger();
    const int code = runLoopAfter([this] {
        times().close();
        QTimer::singleShot(100, [] { QApplication::exit(7); });
    });
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(times().isVisible());
    EXPECT_TRUE(form().isVisible());
}

class TimerTest : public BoardTest {};

TEST_F(TimerTest, CountsAMinuteFromTheMomentTheWindowIsBuilt) {
    ui::TFormUchet window(clock_, settings());
    EXPECT_TRUE(window.timer()->isActive());
    EXPECT_EQ(window.timer()->interval(), 60000);
    EXPECT_FALSE(window.timer()->isSingleShot());
    EXPECT_GT(window.timer()->remainingTime(), 59000);
}

// Until the dialog exists there are no From and To texts: a tick (or a click) runs no pass.
TEST_F(TimerTest, NoPassRunsBeforeStartUpHasEnded) {
    writeReferenceTables();
    ui::TFormUchet window(clock_, settings());
    window.TimerTimer();
    EXPECT_EQ(window.labelText("LabelDate"), "00.00.0000");
    EXPECT_EQ(window.labelText("LabelTime"), "00:00");
    EXPECT_EQ(window.errorBox(), nullptr);
}

// A clock whose first reading takes a long time: a pass that keeps the thread busy.
class SlowClock final : public uchet::Clock {
public:
    uchet::LocalDateTime now() override {
        if (slowReadings > 0) {
            --slowReadings;
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }
        return {{2026, 12, 22}, {10, 0, 0, 0}};
    }
    int slowReadings = 0;
};

// Ticks that fall due while a pass keeps the thread busy lead to one more pass, not a burst.
TEST_F(TimerTest, TicksMissedDuringALongPassLeadToAtMostOneMorePass) {
    writeReferenceTables();
    SlowClock slow;
    ui::Board board = ui::startUp(slow, settings(), [](const QString&) {});
    QTimer* timer = board.formUchet->timer();
    // Test-only: several ticks fall due during one slow pass, and the interval is long enough
    // that a slow processEvents (a loaded machine, ASan) brings no honest new tick in the 30 ms.
    timer->setInterval(150);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&ticks] { ++ticks; });
    slow.slowReadings = 1;
    board.formUchet->TimerTimer();  // about 600 ms: four ticks fall due meanwhile
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 30) QApplication::processEvents();
    EXPECT_LE(ticks, 1);
}

}  // namespace
