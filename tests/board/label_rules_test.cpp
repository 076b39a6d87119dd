// The rules both boards lay out their labels and title by (src/board), with a measure in whole
// pixels: every character as wide as its pixel size over two, a blank a quarter. The boards'
// own tests (Qt offscreen, Windows under Wine) show the rules with real faces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/label_text.h"
#include "board/title_notices.h"

namespace {

int advanceAt(const std::string& text, int px) {
    int width = 0;
    for (char c : text) width += c == ' ' ? px / 4 : px / 2;
    return width;
}

int advance10(const std::string& text) { return advanceAt(text, 10); }

TEST(LabelText, ALongFigureIsDrawnAtTheLargestSizeThatFitsItsRoom) {
    struct Case {
        std::string text;
        int px;
        int room;
        int expected;
    };
    const Case cases[] = {
        {"1234", 20, 40, 20},        // fits exactly: drawn as it always was
        {"1234", 20, 39, 19},        // one pixel short: the next size down (4 x 9 = 36)
        {"123456789", 35, 100, 23},  // 9 x 11 = 99
        {"1234", 20, 0, 20},         // no room bound
        {"1234", 20, 1, 1},          // nothing fits: one pixel, which still draws something
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.room));
        EXPECT_EQ(board::fittingPixelSize(c.text, c.px, c.room, advanceAt), c.expected);
    }
}

TEST(LabelText, WrapsAtBlanksGreedilyAndAtLineBreaks) {
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"ab cd ef", 100, {"ab cd ef"}},
        {"ab cd ef", 25, {"ab cd", "ef"}},            // "ab cd" is 22 wide, "ab cd ef" 34
        {"abcdefghij kl", 20, {"abcdefghij", "kl"}},  // a word wider than the width stands alone
        {"  ab   cd  ", 100, {"ab cd"}},              // blanks at the ends take no room
        {"ab\ncd ef", 100, {"ab", "cd ef"}},          // a line break starts a new line
        {"", 100, {""}},                              // an empty text is one empty line
        {"ab\n", 100, {"ab", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(board::wrapAtBlanks(c.text, c.width, advance10), c.lines);
    }
}

TEST(TitleNotices, TheCaptionWhileLiveTheNoticesInRedTogetherOrByTurns) {
    board::TitleNotices title("Система");
    auto fitsUpTo = [](std::size_t length) {
        return [length](const std::string& text) { return text.size() <= length; };
    };
    auto shown = title.shown(fitsUpTo(100));
    EXPECT_EQ(shown.text, "Система");
    EXPECT_FALSE(shown.red);

    title.setNotices({"one", "two"});
    shown = title.shown(fitsUpTo(100));
    EXPECT_EQ(shown.text, "one\ntwo");
    EXPECT_TRUE(shown.red);
    EXPECT_FALSE(shown.turning);

    // Too long together: one at a time, the next at each turn, round again.
    std::vector<std::string> turns;
    for (int i = 0; i < 3; ++i) {
        shown = title.shown(fitsUpTo(5));
        EXPECT_TRUE(shown.turning);
        turns.push_back(shown.text);
        title.turn();
    }
    EXPECT_EQ(turns, (std::vector<std::string>{"one", "two", "one"}));

    title.setOn(false);  // quiet-warning=false: the title as it always was
    shown = title.shown(fitsUpTo(5));
    EXPECT_EQ(shown.text, "Система");
    EXPECT_FALSE(shown.red || shown.turning);
}

}  // namespace
