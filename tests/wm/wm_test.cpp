// The board under a real window manager (openbox on Xvfb, started by run-under-openbox): what
// the window manager lets the operator do with the board, its dialog and its error box, read
// back from the X properties openbox sets and by acting as a user would (xdotool). Every wait
// is bounded.

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "board_fixture.h"
#include "demo_logger.h"

namespace {

constexpr int kWaitMs = 5000;

// A command's standard output; fails the test when it does not end within the bound.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(kWaitMs);
        ADD_FAILURE() << program.toStdString() << " did not end within " << kWaitMs << " ms";
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString windowId(const QWidget& window) { return QString::number(window.winId()); }

QString property(const QWidget& window, const char* name) { return run("xprop", {"-id", windowId(window), name}); }

// "Normal", "Iconic" or "" (not managed).
QString wmState(const QWidget& window) {
    const QString text = property(window, "WM_STATE");
    const qsizetype at = text.indexOf("window state: ");
    return at < 0 ? QString() : text.mid(at + 14).section('\n', 0, 0).trimmed();
}

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWaitMs); }

// The client window's place on the screen (xwininfo's absolute corner) and the frame openbox
// drew around it.
QRect outerFrame(const QWidget& window) {
    const QString info = run("xwininfo", {"-id", windowId(window)});
    const auto field = [&](const char* name) {
        const qsizetype at = info.indexOf(name);
        return at < 0 ? 0 : info.mid(at + qsizetype(std::strlen(name))).section('\n', 0, 0).trimmed().toInt();
    };
    const int x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
    const QString extents = property(window, "_NET_FRAME_EXTENTS").section('=', 1).trimmed();
    const QStringList e = extents.split(',');
    if (e.size() != 4) return {};
    const int left = e[0].trimmed().toInt(), right = e[1].trimmed().toInt();
    const int top = e[2].trimmed().toInt(), bottom = e[3].trimmed().toInt();
    return QRect(x - left, y - top, window.width() + left + right, window.height() + top + bottom);
}

// Every WM_STATE a window goes through while it lives (xprop -spy), within the bound.
class StateSpy {
public:
    explicit StateSpy(const QWidget& window) {
        process_.start("timeout",
                       {QString::number(kWaitMs / 1000 + 5), "xprop", "-spy", "-id", windowId(window), "WM_STATE"});
        process_.waitForStarted(kWaitMs);
        waitFor([&] { return seen().contains("Normal"); });  // the first line: the state now
    }
    ~StateSpy() {
        process_.kill();
        process_.waitForFinished(kWaitMs);
    }
    QString seen() {
        process_.waitForReadyRead(50);
        text_ += QString::fromUtf8(process_.readAllStandardOutput());
        return text_;
    }

private:
    QProcess process_;
    QString text_;
};

// Alt and a drag of the left button: openbox's default binding for moving a window.
void altDrag(const QPoint& from, const QPoint& to) {
    run("xdotool", {"mousemove",
                    QString::number(from.x()),
                    QString::number(from.y()),
                    "keydown",
                    "alt",
                    "mousedown",
                    "1",
                    "mousemove",
                    QString::number((from.x() + to.x()) / 2),
                    QString::number((from.y() + to.y()) / 2),
                    "sleep",
                    "0.2",
                    "mousemove",
                    QString::number(to.x()),
                    QString::number(to.y()),
                    "sleep",
                    "0.2",
                    "mouseup",
                    "1",
                    "keyup",
                    "alt"});
}

class FailingClock final : public uchet::Clock {
public:
    uchet::LocalDateTime now() override {
        if (!failure.empty()) throw std::runtime_error(failure);
        return {{2026, 12, 22}, {7, 10, 0, 0}};  // in the daily pause: a good pass reads no table
    }
    std::string failure;
};

class WindowManagerTest : public BoardTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (run-under-openbox)";
        writeReferenceTables();
        board_ = ui::startUp(failing_, settings(), [](const QString&) {});
        form().centreOnScreen();
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
        ASSERT_TRUE(waitFor([&] { return wmState(form()) == "Normal"; }));
    }
    void openDialog() {
        form().popupMenu()->findChild<QAction*>("NTime")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&times()));
        ASSERT_TRUE(waitFor([&] { return outerFrame(times()).isValid() && wmState(times()) == "Normal"; }));
    }
    FailingClock failing_;
};

TEST_F(WindowManagerTest, TheBoardCanNeitherBeMovedNorResized) {
    const QString actions = property(form(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE")) << actions.toStdString();
    for (const char* action : {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ"})
        EXPECT_FALSE(actions.contains(action)) << action << " in " << actions.toStdString();

    // The operator's way of moving a window does move the dialog, and leaves the board.
    openDialog();
    const QPoint dialogBefore = outerFrame(times()).topLeft();
    const QPoint grip = times().mapToGlobal(QPoint(5, 5));
    altDrag(grip, grip + QPoint(-60, -40));
    EXPECT_TRUE(waitFor([&] { return outerFrame(times()).topLeft() != dialogBefore; })) << "the drag moved nothing";
    times().hide();

    const QPoint boardBefore = outerFrame(form()).topLeft();
    const QPoint middle = form().mapToGlobal(QPoint(400, 300));
    altDrag(middle, middle + QPoint(80, 60));
    QTest::qWait(300);
    EXPECT_EQ(outerFrame(form()).topLeft(), boardBefore);
    EXPECT_EQ(form().size(), QSize(800, 527));
}

TEST_F(WindowManagerTest, TheDialogAsksForNoMinimiseOrMaximiseAndIsCentredByItsFrame) {
    openDialog();
    // Motif hints: flags, functions, decorations. Neither minimise nor maximise among the
    // functions (bits 3, 4) or the decorations (bits 5, 6); openbox honours the maximise part.
    const QStringList hints = property(times(), "_MOTIF_WM_HINTS").section('=', 1).split(',');
    ASSERT_GE(hints.size(), 3);
    for (const auto& [field, mask] : {std::pair{1, 0x18U}, std::pair{2, 0x60U}}) {
        bool ok = false;
        const unsigned value = hints[field].trimmed().toUInt(&ok, 16);
        ASSERT_TRUE(ok) << hints[field].toStdString();
        EXPECT_EQ(value & mask, 0U) << "field " << field;
    }
    const QString actions = property(times(), "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE")) << actions.toStdString();
    EXPECT_FALSE(actions.contains("_NET_WM_ACTION_RESIZE")) << actions.toStdString();

    // Centred by the outer frame, caption included.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(waitFor([&] {
        const QRect outer = outerFrame(times());
        return std::abs(outer.center().x() - screen.center().x()) <= 1 &&
               std::abs(outer.center().y() - screen.center().y()) <= 1;
    })) << "frame at "
        << outerFrame(times()).x() << "," << outerFrame(times()).y() << " size " << outerFrame(times()).width() << "x"
        << outerFrame(times()).height();
    EXPECT_GT(outerFrame(times()).height(), times().height()) << "openbox drew no caption";
}

// openbox lets any managed window be minimised, hints or not.
TEST_F(WindowManagerTest, TheMenuItemBringsAMinimisedDialogBack) {
    openDialog();
    run("xdotool", {"windowminimize", windowId(times())});
    ASSERT_TRUE(waitFor([&] { return wmState(times()) == "Iconic"; }));

    form().popupMenu()->findChild<QAction*>("NTime")->trigger();
    EXPECT_TRUE(waitFor([&] { return wmState(times()) == "Normal"; }));
    EXPECT_FALSE(times().windowState() & Qt::WindowMinimized);
    EXPECT_EQ(wmState(form()), "Normal");
}

// Where openbox puts the box, frame and all: off the board, so that no figure is hidden while
// it waits.
TEST_F(WindowManagerTest, AnErrorBoxStandsOffTheBoardsFigures) {
    failing_.failure = "Table does not exist.";
    form().TimerTimer();
    QMessageBox* box = form().errorBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    ASSERT_TRUE(waitFor([&] { return wmState(*box) == "Normal"; }));
    const QRect boxFrame = outerFrame(*box), board = outerFrame(form());
    EXPECT_FALSE(boxFrame.intersects(board))
        << "box " << boxFrame.x() << "," << boxFrame.y() << " " << boxFrame.width() << "x" << boxFrame.height()
        << ", board " << board.x() << "," << board.y() << " " << board.width() << "x" << board.height();
}

TEST_F(WindowManagerTest, AMinimisedErrorBoxLeavesTheBoardOnTheScreen) {
    failing_.failure = "TableUchet: Field 'COUNT' not found";
    form().TimerTimer();
    QMessageBox* box = form().errorBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    ASSERT_TRUE(waitFor([&] { return wmState(*box) == "Normal"; }));

    StateSpy board(form());
    run("xdotool", {"windowminimize", windowId(*box)});
    ASSERT_TRUE(waitFor([&] { return wmState(*box) == "Iconic"; }));
    QTest::qWait(300);
    EXPECT_FALSE(board.seen().contains("Iconic")) << board.seen().toStdString();
    EXPECT_EQ(wmState(form()), "Normal");
    EXPECT_FALSE(form().windowState() & Qt::WindowMinimized);

    // The next failing pass brings the box back rather than leaving it hidden.
    form().TimerTimer();
    EXPECT_TRUE(waitFor([&] { return wmState(*box) == "Normal"; }));
    EXPECT_EQ(form().errorBox(), box);
}

TEST_F(WindowManagerTest, AMinimisedBoardComesBackByItself) {
    StateSpy spy(form());
    run("xdotool", {"windowminimize", windowId(form())});
    EXPECT_TRUE(waitFor([&] { return spy.seen().contains("Iconic"); })) << "openbox did not minimise the board";
    EXPECT_TRUE(waitFor(
        [&] { return spy.seen().trimmed().endsWith("Normal\n\t\ticon window: 0x0") || wmState(form()) == "Normal"; }));
    EXPECT_EQ(wmState(form()), "Normal");
    EXPECT_FALSE(form().windowState() & Qt::WindowMinimized);
}

// The title as the X server shows it on the screen: what the people in the hall see.
class TitleOnTheScreenTest : public BoardTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the xcb platform (run-under-openbox)";
        log("08:00", "14:33");  // the last minutes written: 14:32 on both lines
        start();
        form().centreOnScreen();
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
        ASSERT_TRUE(waitFor([&] { return wmState(form()) == "Normal"; }));
    }
    void log(const char* from, const char* to) {
        const test_support::ChildRun logger =
            test_support::logMinutes(dir(), QString("2026-12-22 %1").arg(from), QString("2026-12-22 %1").arg(to));
        ASSERT_EQ(logger.status, 0) << logger.err.toStdString();
    }
    void passAt(int hour, int minute) {
        clock_.set({{2026, 12, 22}, {hour, minute, 10, 0}});
        form().TimerTimer();
    }
    // The title's box grabbed from the screen (the root window), as drawn there.
    QImage titleOnScreen() {
        const ui::BoardLabel* title = form().label(ui::kTitleLabel);
        const QPoint corner = title->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, corner.x(), corner.y(), title->width(), title->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static int pixelsOf(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }
    // Red strokes on the screen (a line of bold text leaves hundreds of pure red pixels), or
    // none, with the dark strokes of the title's own ink.
    bool screenShowsRed(bool red) {
        return waitFor([&] {
            const QImage shot = titleOnScreen();
            const int redPixels = pixelsOf(shot, qRgb(255, 0, 0));
            const int inkPixels = pixelsOf(shot, form().palette().color(QPalette::WindowText).rgb());
            return red ? redPixels > 200 && inkPixels == 0 : redPixels == 0 && inkPixels > 200;
        });
    }
};

TEST_F(TitleOnTheScreenTest, ALoggerThatStopsTurnsTheTitleRedUntilItWritesAgain) {
    passAt(14, 33);
    EXPECT_TRUE(screenShowsRed(false)) << "the title as it always was";
    const QImage before = titleOnScreen();

    passAt(14, 38);
    EXPECT_EQ(form().labelText(ui::kTitleLabel), "ПЭТ-12: нет данных с 14:32\nЛиния 1: нет данных с 14:32");
    EXPECT_TRUE(screenShowsRed(true)) << "the notice is not on the screen";
    EXPECT_EQ(titleOnScreen().size(), before.size());

    log("14:33", "14:41");
    passAt(14, 41);
    EXPECT_EQ(form().labelText(ui::kTitleLabel),
              QString::fromUtf8("Система учета выработки линий розлива \"ТОРВЕЛ\" "));
    EXPECT_TRUE(screenShowsRed(false));
    EXPECT_TRUE(waitFor([&] { return titleOnScreen() == before; })) << "not the title as it was";
}

}  // namespace
