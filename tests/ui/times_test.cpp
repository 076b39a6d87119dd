// The time interval dialog: its fields, their limits, its keys and its place.

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "ui/board_label.h"
#include "ui/times.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with a fresh, hidden dialog
// and its starting texts. A test that needs a real window calls showDialog() first.
class TimesTest : public ::testing::Test {
protected:
    void showDialog() {
        dialog_.showInFront();
        // A window appears some time after the call that shows it, so focus and place are read
        // only once it is exposed. The assertion ends this helper alone; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    }
    ui::TFormTimes dialog_;
};

TEST_F(TimesTest, IsAFixedNonModalDialogWithTwoFields) {
    EXPECT_FALSE(dialog_.isVisible());
    EXPECT_EQ(dialog_.windowTitle(), "Временной интервал");
    EXPECT_EQ(dialog_.size(), QSize(202, 74));
    // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
    EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize());
    const Qt::WindowFlags flags = dialog_.windowFlags();
    EXPECT_TRUE(flags & Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog_.isModal());

    EXPECT_EQ(dialog_.EditFrom->text(), "08:00");
    EXPECT_EQ(dialog_.EditTo->text(), "20:30");
    EXPECT_EQ(dialog_.EditFrom->geometry(), QRect(45, 21, 36, 21));
    EXPECT_EQ(dialog_.EditTo->geometry(), QRect(123, 21, 36, 21));
    auto* from = dialog_.findChild<ui::BoardLabel*>("LabelFrom");
    auto* to = dialog_.findChild<ui::BoardLabel*>("LabelTo");
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->text(), "С");
    EXPECT_EQ(to->text(), "По");
    EXPECT_EQ(from->geometry().topLeft(), QPoint(32, 24));
    EXPECT_EQ(to->geometry().topLeft(), QPoint(104, 24));
    EXPECT_EQ(from->height(), 13);
}

TEST_F(TimesTest, ASixthCharacterCanBeNeitherTypedNorPasted) {
    showDialog();
    dialog_.EditFrom->setFocus();
    dialog_.EditFrom->selectAll();
    // With the old text selected, the first key replaces it; five characters then fill the field
    // and the sixth, "6", is dropped.
    QTest::keyClicks(dialog_.EditFrom, "07:456");
    EXPECT_EQ(dialog_.EditFrom->text(), "07:45");

    QGuiApplication::clipboard()->setText("21:15:00");
    // Pasting eight characters over the selection keeps the first five, "21:15". The second paste,
    // at the end of a full field with nothing selected, must add nothing.
    dialog_.EditTo->selectAll();
    dialog_.EditTo->paste();
    EXPECT_EQ(dialog_.EditTo->text(), "21:15");
    dialog_.EditTo->end(false);
    dialog_.EditTo->paste();
    EXPECT_EQ(dialog_.EditTo->text(), "21:15");
}

TEST_F(TimesTest, AnyTextOfUpToFiveCharactersIsTaken) {
    // The field limits the length only: letters are accepted, so whoever reads the text can't
    // count on a valid time.
    dialog_.EditFrom->clear();
    QTest::keyClicks(dialog_.EditFrom, "abc");
    EXPECT_EQ(dialog_.EditFrom->text(), "abc");
}

TEST_F(TimesTest, TabGoesFromFromToTo) {
    showDialog();
    dialog_.activateWindow();
    dialog_.EditFrom->setFocus();
    EXPECT_EQ(dialog_.EditFrom->nextInFocusChain(), dialog_.EditTo);
    QTest::keyClick(dialog_.EditFrom, Qt::Key_Tab);
    EXPECT_TRUE(dialog_.EditTo->hasFocus());
}

TEST_F(TimesTest, EnterAndEscapeNeitherConfirmNorClose) {
    showDialog();
    // A plain QDialog closes on Escape, and Enter may press a default button. Both fields are
    // tried, because the key reaches the dialog through whichever has the focus.
    for (QLineEdit* edit : {dialog_.EditFrom, dialog_.EditTo}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(edit, key);
            EXPECT_TRUE(dialog_.isVisible());
        }
    }
    EXPECT_EQ(dialog_.EditFrom->text(), "08:00");
    EXPECT_EQ(dialog_.EditTo->text(), "20:30");
}

TEST_F(TimesTest, ClosingHidesItAndShowingAgainKeepsTextsAndPlace) {
    showDialog();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel of tolerance covers the rounding of a centre when a width or height is even.
    EXPECT_NEAR(dialog_.frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(dialog_.frameGeometry().center().y(), screen.center().y(), 1);
    dialog_.EditFrom->setText("22:00");
    dialog_.move(40, 60);
    // The place is read back after the move, so the later comparison uses what the window system
    // granted.
    const QPoint left = dialog_.pos();
    EXPECT_TRUE(dialog_.close());
    EXPECT_FALSE(dialog_.isVisible());
    showDialog();
    EXPECT_EQ(dialog_.EditFrom->text(), "22:00");
    EXPECT_EQ(dialog_.pos(), left);
}

// Also on window managers that do not restore a window that asks to be activated.
TEST_F(TimesTest, ShowingAgainBringsAMinimisedDialogBackWhereItWas) {
    showDialog();
    const QPoint place = dialog_.pos();
    // Only the minimised bit is added; any other state bits stay.
    dialog_.setWindowState(dialog_.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(dialog_.windowState() & Qt::WindowMinimized);
    dialog_.showInFront();
    EXPECT_FALSE(dialog_.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(dialog_.pos(), place);
}

}  // namespace
