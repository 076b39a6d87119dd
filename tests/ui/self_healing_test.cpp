// A board started before its share was mounted: the error box and the journal say so, each
// pass loads the reference tables again, and once they are there the money is right without a
// restart.

#include <QMessageBox>

#include "board_fixture.h"

namespace {

class SelfHealingTest : public BoardTest {
protected:
    void SetUp() override {
        // Both loggers write, so that no line counts as quiet.
        boarddata::writeLineTable(dir(), "4127", 2026, {{{2026, 12, 22}, "09:58", 5, 10}, {{2026, 12, 22}, "09:59", 5, 10}});
        boarddata::writeLineTable(dir(), "4705", 2026, {{{2026, 12, 22}, "09:59", 5, 0}});
        board_ = ui::startUp(clock_, settings(), [this](const QString& message) { startUpErrors_ << message; },
                             [this](const std::string& line) { journal_.push_back(line); });
    }
    std::vector<std::string> journal_;
};

TEST_F(SelfHealingTest, TheNextPassAfterTheTablesAppearShowsTheMoney) {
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
    EXPECT_EQ(text("LabelAllDal"), "3");   // 20 packs of 1.5 l
    EXPECT_EQ(text("LabelPrice"), "40");   // at 2.00 a pack
    EXPECT_EQ(std::vector<std::string>(journal_.begin() + 2, journal_.end()),
              (std::vector<std::string>{"<6>uchet: 2026-12-22 10:00:00 Volum.dbf and Tarif.DBF are loaded now\n",
                                        "<6>uchet: 2026-12-22 10:00:00 The pass ran without error again, after 2 errors\n"}));
}

}  // namespace
