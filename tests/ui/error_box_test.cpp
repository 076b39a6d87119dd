// A failing pass shows its message in one error box at a time; the board runs on.

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

#include "board_fixture.h"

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

}  // namespace
