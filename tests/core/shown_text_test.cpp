// What a message shows of a table's bytes: printable text as it is, everything else escaped.
#include <gtest/gtest.h>

#include <string>

#include "core/shown_text.h"

namespace {

using uchet::LineBreaks;
using uchet::shownText;

TEST(ShownText, EscapesEveryByteThatIsNotPrintable) {
    const struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"12a", "12a"},
        {"Вода «Родник» №1 – ґ 😀", "Вода «Родник» №1 – ґ 😀"},  // well-formed UTF-8 stays
        {"\x1b]0;pwn\a\x1b[2J", "\\x1b]0;pwn\\x07\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},
        {"\xc2\x9b" "1m", "\\xc2\\x9b1m"},                  // C1 control (CSI) in UTF-8
        {"\xcf\xee\xf2", "\\xcf\\xee\\xf2"},               // Windows-1251 «Пот»: not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},                        // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},               // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},      // above U+10FFFF
        {"\xd0", "\\xd0"},                                 // cut short
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases) {
        const std::string shown = shownText(c.bytes);
        EXPECT_EQ(shown, c.shown) << c.bytes;
        EXPECT_EQ(shownText(shown), shown) << "showing it again changes nothing";
    }
}

TEST(ShownText, KeepsLineBreaksOnlyWhenAsked) {
    EXPECT_EQ(shownText("Table does not exist.\nFile: /d/\x1b.dbf", LineBreaks::Kept),
              "Table does not exist.\nFile: /d/\\x1b.dbf");
    EXPECT_EQ(shownText("a\nb"), "a\\x0ab");
}

}  // namespace
