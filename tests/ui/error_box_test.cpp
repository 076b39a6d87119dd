// A failing pass shows its message in one error box at a time, off the board's figures; the
// board runs on, and the box closes by itself once a pass reads the tables again.

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

#include "board_fixture.h"
#include "core/env.h"
#include "fake_env.h"

namespace {

// A clock that fails when asked to, as a table or a conversion error would end a pass. Its
// time lies in the daily pause, so that a pass that does not fail touches no table.
class FailingClock final : public uchet::Clock {
public:
    uchet::LocalDateTime now() override {
        if (!failure.empty()) throw std::runtime_error(failure);
        return {{2026, 12, 22}, {7, 10, 0, 0}};
    }
    std::string failure;
};

class ErrorBoxTest : public BoardTest {
protected:
    void SetUp() override {
        writeReferenceTables();
        board_ = ui::startUp(failing_, settings(), [](const QString&) {});
        form().show();
    }
    int openBoxes() const {
        int n = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++n;
        return n;
    }
    FailingClock failing_;
};

TEST_F(ErrorBoxTest, AFailingPassShowsItsMessageTitledWithTheProgramName) {
    failing_.failure = "TableUchet: Field 'COUNT' not found";
    form().TimerTimer();  // returns at once: the box does not block the loop
    QMessageBox* box = form().errorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "uchet");
    EXPECT_EQ(box->text(), "TableUchet: Field 'COUNT' not found");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_TRUE(form().timer()->isActive());
}

TEST_F(ErrorBoxTest, PassesFailingWhileTheBoxIsOpenOpenNoSecondBox) {
    failing_.failure = "first";
    form().TimerTimer();
    failing_.failure = "second";
    form().TimerTimer();
    form().popupMenu()->findChild<QAction*>("NRefresh")->trigger();
    EXPECT_EQ(openBoxes(), 1);
    EXPECT_EQ(form().errorBox()->text(), "first");
    EXPECT_TRUE(form().timer()->isActive());
}

TEST_F(ErrorBoxTest, AnAnsweredBoxMakesRoomForTheNextError) {
    failing_.failure = "first";
    form().TimerTimer();
    form().errorBox()->button(QMessageBox::Ok)->click();
    EXPECT_EQ(form().errorBox(), nullptr);
    EXPECT_EQ(openBoxes(), 0);

    failing_.failure.clear();
    form().TimerTimer();
    EXPECT_EQ(form().errorBox(), nullptr);
    EXPECT_EQ(text("LabelDate"), "22.12.2026");

    failing_.failure = "again";
    form().TimerTimer();
    ASSERT_NE(form().errorBox(), nullptr);
    EXPECT_EQ(form().errorBox()->text(), "again");
    EXPECT_EQ(openBoxes(), 1);
}

// New Year's night: the logger makes the new year's tables only with its first minute, so the
// passes from 00:00 until then fail. The box opens once, stands below the board, and closes by
// itself at the first pass after the tables are there; the journal has every line.
TEST_F(BoardTest, TheYearsTurnOpensOneBoxThatClosesItselfOnceTheNewTablesAreThere) {
    writeReferenceTables();
    for (const char* name : {"41272026.dbf", "47052026.dbf"})
        fixture::writeLineTable(dir() / name, {{{2026, 12, 31}, "23:58", "5", "10"}});
    uchet_test::FakeEnv env({{2026, 12, 31}, {23, 59, 0, 0}});
    uchet::EnvClock clock(env);
    std::vector<std::string> journal;
    board_ = ui::startUp(
        clock, settings(), [](const QString&) {}, [&](const std::string& line) { journal.push_back(line); });
    times().EditFrom->setText("20:00");
    times().EditTo->setText("08:00");
    form().show();
    const auto openBoxes = [] {
        int n = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++n;
        return n;
    };
    form().TimerTimer();
    EXPECT_EQ(form().errorBox(), nullptr) << "23:59: the old year's tables";

    const std::string missing = (dir() / "41272027.dbf").string();
    for (int minute = 0; minute < 3; ++minute) {
        env.setLocal({{2027, 1, 1}, {0, minute, 0, 0}});
        form().TimerTimer();
        ASSERT_NE(form().errorBox(), nullptr) << "00:0" << minute;
        EXPECT_EQ(form().errorBox()->text().toStdString(), "Table does not exist.\nFile: " + missing);
        EXPECT_EQ(openBoxes(), 1) << "one box of the message, however many passes fail";
    }
    const QRect box = form().errorBox()->frameGeometry();
    EXPECT_FALSE(box.intersects(form().frameGeometry())) << "the box covers none of the board";

    for (const char* name : {"41272027.dbf", "47052027.dbf"})
        fixture::writeLineTable(dir() / name, {{{2027, 1, 1}, "00:02", "5", "10"}});
    env.setLocal({{2027, 1, 1}, {0, 3, 0, 0}});
    form().TimerTimer();
    QApplication::processEvents();
    EXPECT_EQ(form().errorBox(), nullptr) << "closed by the first pass after the tables appeared";
    EXPECT_EQ(openBoxes(), 0);
    EXPECT_EQ(text("LabelDate"), "01.01.2027");

    std::string all;
    for (const std::string& line : journal) all += line;
    // The journal keeps every failed pass's line, and the one that worked again.
    ASSERT_EQ(journal.size(), 4u) << all;
    for (int minute = 0; minute < 3; ++minute) {
        EXPECT_EQ(journal[static_cast<std::size_t>(minute)], "<3>uchet: 2027-01-01 00:0" + std::to_string(minute) +
                                                                 ":00 Table does not exist. / File: " + missing + "\n");
    }
    EXPECT_EQ(journal[3].rfind("<6>uchet: 2027-01-01 00:03:00 ", 0), 0u) << journal[3];
}

// Below the board where the screen has room, else above, else beside it; on a screen no larger
// than the board, where it covers least.
TEST(ErrorBoxPlace, OffTheBoardWhereTheScreenHasRoom) {
    const QSize box(300, 150);
    struct Case {
        const char* what;
        QRect board, screen;
        QPoint at;
    };
    const Case cases[] = {
        {"below, centred", {560, 276, 800, 527}, {0, 0, 1920, 1080}, {810, 803}},
        {"above, at the screen's bottom", {0, 400, 800, 527}, {0, 0, 1024, 927}, {250, 250}},
        {"beside, on the right", {0, 0, 800, 527}, {0, 0, 1280, 527}, {800, 188}},
        {"beside, on the left", {480, 0, 800, 527}, {0, 0, 1280, 527}, {180, 188}},
        {"a screen of the board's size: at its bottom", {0, 0, 800, 600}, {0, 0, 800, 600}, {250, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = ui::errorBoxPlace(c.board, box, c.screen);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(c.screen.contains(QRect(at, box)));
    }
}

}  // namespace
