// A board started before its share was mounted: the error box and the journal say so, each
// pass loads the reference tables again, and once they are there the money is right without a
// restart.

#include <QMessageBox>
#include <QTimer>

#include <algorithm>

#include "board_fixture.h"

namespace {

class SelfHealingTest : public BoardTest {
protected:
    void SetUp() override {
        // Both loggers write, so that no line counts as quiet.
        fixture::writeLineTable(dir() / "41272026.dbf",
                                {{{2026, 12, 22}, "09:58", "5", "10"}, {{2026, 12, 22}, "09:59", "5", "10"}});
        fixture::writeLineTable(dir() / "47052026.dbf", {{{2026, 12, 22}, "09:59", "5", "0"}});
    }
    void startRecordingErrors() {
        board_ = ui::startUp(
            clock_, settings(), [this](const QString& message) { startUpErrors_ << message; }, journalWriter());
    }
    ui::TFormUchet::JournalWriter journalWriter() {
        return [this](const std::string& line) { journal_.push_back(line); };
    }
    std::vector<std::string> journal_;
};

TEST_F(SelfHealingTest, TheNextPassAfterTheTablesAppearShowsTheMoney) {
    startRecordingErrors();
    const std::string volum = (dir() / "Volum.dbf").string();
    ASSERT_EQ(startUpErrors_.size(), 1);
    EXPECT_EQ(startUpErrors_[0].toStdString(), "Table does not exist.\nFile: " + volum);
    ASSERT_EQ(journal_.size(), 1U);
    EXPECT_EQ(journal_[0], "<3>uchet: 2026-12-22 10:00:00 Table does not exist. / File: " + volum + "\n");

    // Still missing: the pass shows the packs, and the loading error again, not 0 руб as if right.
    form().TimerTimer();
    EXPECT_EQ(text("LabelAll"), "20");
    ASSERT_NE(form().errorBox(), nullptr);
    EXPECT_EQ(form().errorBox()->text().toStdString(), "Table does not exist.\nFile: " + volum);
    form().errorBox()->done(QMessageBox::Ok);
    ASSERT_EQ(journal_.size(), 2U);
    EXPECT_EQ(journal_[1], journal_[0]);

    writeReferenceTables();  // the share is mounted
    form().TimerTimer();
    EXPECT_EQ(form().errorBox(), nullptr);
    EXPECT_EQ(text("LabelAllDal"), "3");  // 20 packs of 1.5 l
    EXPECT_EQ(text("LabelPrice"), "40");  // at 2.00 a pack
    EXPECT_EQ(
        std::vector<std::string>(journal_.begin() + 2, journal_.end()),
        (std::vector<std::string>{"<6>uchet: 2026-12-22 10:00:00 Volum.dbf and Tarif.DBF are loaded now\n",
                                  "<6>uchet: 2026-12-22 10:00:00 The pass ran without error again, after 2 errors\n"}));
}

// The modal start-up box of an unattended board: the minute timer loads again while it waits,
// and closes it once the tables are there.
TEST_F(SelfHealingTest, TheStartUpBoxClosesByItselfOnceTheTablesAreRead) {
    bool retried = false;
    bool timedOut = false;
    // Should the box stay, the test fails instead of waiting for ever.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            timedOut = true;
            box->close();
        }
    });
    auto showAndHeal = [&](const QString& message) {
        startUpErrors_ << message;
        const QWidgetList windows = QApplication::topLevelWidgets();
        const auto found =
            std::find_if(windows.begin(), windows.end(), [](QWidget* w) { return w->objectName() == "FormUchet"; });
        ASSERT_NE(found, windows.end());
        auto* form = qobject_cast<ui::TFormUchet*>(*found);
        QTimer::singleShot(0, form, [&, form] {
            form->TimerTimer();  // still missing: the box stays
            EXPECT_NE(QApplication::activeModalWidget(), nullptr);
            writeReferenceTables();
            form->TimerTimer();
            retried = true;
        });
        limit.start(10000);
        ui::showStartUpError(message);
    };
    board_ = ui::startUp(clock_, settings(), showAndHeal, journalWriter());
    ASSERT_TRUE(retried);
    ASSERT_FALSE(timedOut) << "the box stayed until the time limit";
    EXPECT_EQ(startUpErrors_.size(), 1);
    EXPECT_TRUE(form().passEngine().lastLoad().ok);
    ASSERT_EQ(journal_.size(), 2U);
    EXPECT_EQ(journal_[1], "<6>uchet: 2026-12-22 10:00:00 Volum.dbf and Tarif.DBF are loaded now\n");

    const engine::PassResult result = form().runPass();
    EXPECT_FALSE(result.reload);
    EXPECT_EQ(text("LabelPrice"), "40");
}

}  // namespace
