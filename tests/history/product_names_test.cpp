// Product names as the pages show them: Windows-1251 read through the whole code page, UTF-8
// kept, and nothing that breaks a UTF-8 page or a line of text.
#include <gtest/gtest.h>

#include <string>

#include "history/product_names.h"

namespace {

TEST(ProductNames, Windows1251IsReadThroughTheWholeCodePage) {
    const struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"\xC2\xEE\xE4\xE0\x20\xAB\xD0\xEE\xE4\xED\xE8\xEA\xBB\x20\xB9\x31", "Вода «Родник» №1"},
        {"\xD1\xB3\xEA\x20\xB3\x20\xBF\xE6\xE0\x2C\x20\xBA\x20\xB4", "Сік і їжа, є ґ"},
        {"\x61\x20\x96\x20\x62\x20\x97\x20\x63", "a – b — c"},
        {"\x93\x78\x94\x20\x84\x79\x93\x20\x91\x7A\x92", "“x” „y“ ‘z’"},
        {"\xA8\xB8\x20\x88\x20\x99\x20\x85\x20\x95", "Ёё € ™ … •"},
        {"\xCA\xE2\xE0\xF1\x98", "Квас\xEF\xBF\xBD"},  // 0x98 is the one byte the code page leaves out
    };
    for (const auto& c : cases) EXPECT_EQ(history::asUtf8(c.bytes), c.shown) << c.shown;
}

TEST(ProductNames, Utf8IsKeptWithBrokenSequencesReplacedAndControlsLeftOut) {
    const struct {
        std::string bytes;
        const char* shown;
    } cases[] = {
        {"Вода «Родник» №1 😀", "Вода «Родник» №1 😀"},
        {"Вода \xC0\xAF \xE0\x80\xAF", "Вода \xEF\xBF\xBD \xEF\xBF\xBD"},  // overlong '/'
        {"\xED\xA0\x80 Сок", "\xEF\xBF\xBD Сок"},                          // a surrogate
        {"\xF4\x90\x80\x80 Сок", "\xEF\xBF\xBD Сок"},                      // above U+10FFFF
        {"Сок\xFF 1 л", "Сок\xEF\xBF\xBD 1 л"},                            // a stray byte among UTF-8
        {std::string("Сок\0\x1b[2J\t1\x7f\xC2\x9B", 14), "Сок[2J1"},       // NUL, ESC, TAB, DEL, C1 CSI
        {"\xC0\xAF", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(history::asUtf8(c.bytes), c.shown) << c.shown;
}

}  // namespace
