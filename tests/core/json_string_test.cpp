// JSON string literals from any bytes: valid JSON, well-formed UTF-8, nothing of the text lost
// that can be kept.
#include <gtest/gtest.h>

#include <string>

#include "core/json_string.h"

namespace {

TEST(JsonStringTest, EscapesControlsAndReplacesWhatIsNotUtf8) {
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string text;
        std::string literal;
    } cases[] = {
        {"empty", "", "\"\""},
        {"plain ASCII", "Table does not exist.", "\"Table does not exist.\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line break", "one\ntwo", "\"one\\ntwo\""},
        {"other control characters", std::string("\x01\t\r\x1f", 4) + std::string(1, '\0') + "\x7f",
         "\"\\u0001\\u0009\\u000d\\u001f\\u0000\\u007f\""},
        {"Cyrillic, two bytes each", "ПЭТ-12 «Линия 1»", "\"ПЭТ-12 «Линия 1»\""},
        {"three bytes: the euro sign, the last of the BMP", "\xE2\x82\xAC \xEF\xBF\xBF",
         "\"\xE2\x82\xAC \xEF\xBF\xBF\""},
        {"four bytes, up to U+10FFFF", "\xF0\x9F\x8D\xBE \xF4\x8F\xBF\xBF", "\"\xF0\x9F\x8D\xBE \xF4\x8F\xBF\xBF\""},
        {"a surrogate, ED A0 80", "a\xED\xA0\x80z", "\"a" + replacement + replacement + replacement + "z\""},
        {"an overlong NUL, C0 80", "a\xC0\x80z", "\"a" + replacement + replacement + "z\""},
        {"above U+10FFFF, F4 90 80 80", "\xF4\x90\x80\x80",
         "\"" + replacement + replacement + replacement + replacement + "\""},
        {"a windows-1251 byte", "\xCF\xDD\xD2", "\"" + replacement + replacement + replacement + "\""},
        {"a lone continuation byte", "\x80", "\"" + replacement + "\""},
        {"a sequence cut at the end", "ok\xD0", "\"ok" + replacement + "\""},
        {"a sequence cut by ASCII", "\xE2\x82\"", "\"" + replacement + replacement + "\\\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uchet::jsonString(c.text), c.literal) << c.what;
        std::string appended = "[";
        uchet::appendJsonString(appended, c.text);
        EXPECT_EQ(appended, "[" + c.literal) << c.what;
    }
}

}  // namespace
