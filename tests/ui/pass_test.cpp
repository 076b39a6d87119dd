// Refresh passes through the real window: the 22 labels, the daily pause, the dialog's texts.

#include "board_fixture.h"

namespace {

class PassTest : public BoardTest {
protected:
    void SetUp() override {
        writeReferenceTables();
        const uchet::CalendarDate today{2026, 12, 22};
        fixture::writeLineTable(dir() / "41272026.dbf", {{today, "09:00", "5", "20"},
                                                         {today, "09:01", "5", "10"},
                                                         {today, "09:02", "5", "0"},
                                                         {today, "07:59", "5", "99"}});  // before the window
        fixture::writeLineTable(dir() / "47052026.dbf", {{today, "09:30", "5", "12"}});
        start();
        ASSERT_TRUE(startUpErrors_.isEmpty()) << startUpErrors_.join("\n").toStdString();
    }

    struct Expected {
        const char* label;
        const char* text;
    };
    void expectTexts(std::initializer_list<Expected> expected) {
        for (const Expected& e : expected) EXPECT_EQ(text(e.label), e.text) << e.label;
    }
};

TEST_F(PassTest, WritesTheHeaderAndBothLinesFigures) {
    form().runPass();
    expectTexts({
        {"LabelDate", "22.12.2026"}, {"LabelTime", "10:00"},       {"LabelAll", "30"},
        {"LabelAllDal", "4,5"},      {"LabelWorkTime", "00:02"},   {"LabelIdle", "00:01"},
        {"LabelPrice", "60"},        {"LabelIdlePrice", "50,55"},  {"LabelMin", "600"},
        {"LabelMax", "1200"},        {"LabelAverage", "600"},      {"LabelL1All", "12"},
        {"LabelL1AllDal", "1,8"},    {"LabelL1WorkTime", "00:01"}, {"LabelL1Idle", "00:00"},
        {"LabelL1Price", "24"},      {"LabelL1IdlePrice", "0"},    {"LabelL1Current", "720"},
        {"LabelL1Min", "720"},       {"LabelL1Max", "720"},        {"LabelL1Average", "720"},
    });
    // Records of one date are walked in file order, so the current figure is the last minute
    // the window took (09:02, idle), not the earlier 07:59 record stored after it.
    EXPECT_EQ(text("LabelCurrent"), "0");
    // Labels resize to their new texts.
    EXPECT_GT(form().label("LabelIdlePrice")->width(), 3 * 20);
}

TEST_F(PassTest, TheDailyPauseChangesOnlyTheHeader) {
    clock_.set({{2026, 12, 22}, {7, 10, 0, 0}});
    form().runPass();
    expectTexts({{"LabelDate", "22.12.2026"},
                 {"LabelTime", "7:10"},
                 {"LabelAll", "0"},
                 {"LabelWorkTime", "00:00"},
                 {"LabelL1Price", "0"},
                 {"LabelL1Average", "0"}});
}

TEST_F(PassTest, TheDialogsTextsTakeEffectAtTheNextPass) {
    form().runPass();
    times().EditFrom->setText("09:01");
    EXPECT_EQ(text("LabelAll"), "30");
    form().runPass();
    EXPECT_EQ(text("LabelAll"), "10");
}

TEST_F(PassTest, AFailedPassKeepsWhatItWrote) {
    form().runPass();
    std::filesystem::remove(dir() / "47052026.dbf");
    clock_.set({{2026, 12, 22}, {11, 5, 0, 0}});
    form().TimerTimer();
    ASSERT_NE(form().errorBox(), nullptr);
    EXPECT_FALSE(form().errorBox()->text().isEmpty());
    EXPECT_EQ(text("LabelTime"), "11:05");
    EXPECT_EQ(text("LabelAll"), "30");
    EXPECT_EQ(text("LabelL1All"), "12");  // the previous pass's text stays
}

}  // namespace
