// What a message shows of a table's bytes: printable text as it is, everything else escaped.
#include <gtest/gtest.h>

#include <charconv>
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
        {"\xc2\x9b"
         "1m",
         "\\xc2\\x9b1m"},                              // C1 control (CSI) in UTF-8
        {"\xcf\xee\xf2", "\\xcf\\xee\\xf2"},           // Windows-1251 «Пот»: not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xd0", "\\xd0"},                             // cut short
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

// Every byte, against digits worked out here by to_chars: the same two digits in every message
// that quotes a byte, in the letter case that message uses.
TEST(ShownText, HexDigitsOfEveryByte) {
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        char buffer[2] = {'0', '0'};
        const auto end = std::to_chars(buffer, buffer + 2, value, 16).ptr;
        std::string small(buffer, end);
        if (small.size() == 1) small.insert(small.begin(), '0');
        std::string capital = small;
        for (char& c : capital)
            if (c >= 'a') c = static_cast<char>(c - 'a' + 'A');

        std::string out = "<";
        uchet::appendHexDigits(out, byte);
        EXPECT_EQ(out, "<" + small) << value;
        out.clear();
        uchet::appendHexDigits(out, byte, uchet::HexLetters::Capital);
        EXPECT_EQ(out, capital) << value;
        out.clear();
        uchet::appendHexEscape(out, byte);
        EXPECT_EQ(out, "\\x" + small) << value;
    }
}

}  // namespace
