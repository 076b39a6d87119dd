#include <gtest/gtest.h>

#include "core/instant_text.h"

using uchet::LocalDateTime;

TEST(InstantText, ReadsTheCommandLinesInstants) {
    struct Case {
        const char* text;
        std::optional<LocalDateTime> instant;
    };
    const Case cases[] = {
        {"2026-12-22 15:42:10", LocalDateTime{{2026, 12, 22}, {15, 42, 10, 0}}},
        {"2026-12-22 15:42:10.250", LocalDateTime{{2026, 12, 22}, {15, 42, 10, 250}}},
        {"2024-02-29 00:00:00", LocalDateTime{{2024, 2, 29}, {0, 0, 0, 0}}},
        {"2023-02-29 00:00:00", std::nullopt},
        {"2026-12-22 24:00:00", std::nullopt},
        {"2026-12-22 15:42", std::nullopt},
        {"2026-12-22 15:42:10.5", std::nullopt},
        {"2026-12-22 15:42:10,250", std::nullopt},  // no decimal comma: the form is fixed
        {"2026-1-22 15:42:10", std::nullopt},
        {" 2026-12-22 15:42:10", std::nullopt},
        {"2026-12-22T15:42:10", std::nullopt},
        {"2026-12-22 15:42:10x", std::nullopt},
        {"2024-02-29 00:00:00.001", LocalDateTime{{2024, 2, 29}, {0, 0, 0, 1}}},
        {"2026-12-22", std::nullopt},
        {"2026-12-22 12:00:00 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(uchet::readInstant(c.text), c.instant) << c.text;
    EXPECT_EQ(uchet::readIsoDate("2026-12-22"), (uchet::CalendarDate{2026, 12, 22}));
    EXPECT_EQ(uchet::readIsoDate("2026-12-22 "), std::nullopt);
}

TEST(InstantText, WritesTheFormsItReads) {
    const LocalDateTime instants[] = {{{2026, 1, 5}, {7, 3, 9, 5}},
                                      {{2024, 2, 29}, {23, 59, 59, 999}},
                                      {{999, 12, 31}, {0, 0, 0, 0}}};
    const char* const texts[] = {"2026-01-05 07:03:09.005", "2024-02-29 23:59:59.999", "0999-12-31 00:00:00.000"};
    for (std::size_t i = 0; i < std::size(instants); ++i) {
        EXPECT_EQ(uchet::instantText(instants[i]), texts[i]);
        EXPECT_EQ(uchet::readInstant(texts[i]), instants[i]);
        EXPECT_EQ(uchet::isoDateText(instants[i].date), std::string(texts[i]).substr(0, 10));
    }
}
