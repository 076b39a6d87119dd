#include "core/ascii.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Only A to Z fold, under any locale: UTF-8's bytes and Latin-1's capitals stay as they are, and
// 'I' is 'i' in a Turkish locale too.
TEST(AsciiTest, FoldsOnlyTheAsciiCapitals) {
    struct Case {
        std::string text, lower;
    };
    const Case cases[] = {{"TOLM", "tolm"},
                          {"Volum.DBF", "volum.dbf"},
                          {"@[`{AZaz09", "@[`{azaz09"},
                          {"\xD0\x81\xD0\x96 \xC9\xC0", "\xD0\x81\xD0\x96 \xC9\xC0"},  // "ЁЖ", then Latin-1 "ÉÀ"
                          {"", ""}};
    const char* const saved = std::setlocale(LC_CTYPE, nullptr);
    const std::string restore = saved ? saved : "C";
    for (const char* locale : {"C", "tr_TR.UTF-8", "ru_RU.UTF-8"}) {
        std::setlocale(LC_CTYPE, locale);  // one that is not installed leaves the C locale
        for (const auto& c : cases) {
            EXPECT_EQ(uchet::asciiLower(c.text), c.lower) << c.text;
            EXPECT_TRUE(uchet::equalsIgnoringCase(c.text, c.lower)) << c.text;
        }
    }
    std::setlocale(LC_CTYPE, restore.c_str());
    EXPECT_FALSE(uchet::equalsIgnoringCase("TOLM", "tolm "));
    EXPECT_FALSE(uchet::equalsIgnoringCase("\xC9", "\xE9"));  // Latin-1 É and é: not ASCII
    EXPECT_FALSE(uchet::equalsIgnoringCase("[", "{"));        // 0x5B and 0x7B differ by 0x20 too
}

}  // namespace
