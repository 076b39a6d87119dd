#include <gtest/gtest.h>

#include "core/instant_text.h"

using uchet::LocalDateTime;

TEST(InstantText, ReadsTheCommandLinesInstants) {
    struct Case { const char* text; std::optional<LocalDateTime> instant; };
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
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(uchet::readInstant(c.text), c.instant) << c.text;
}
