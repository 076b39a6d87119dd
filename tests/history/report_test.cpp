// The statement's values: the board's cut, in hundredths; errors as the pass words them.
#include <gtest/gtest.h>

#include "fixture_tables.h"
#include "history/history.h"
#include "history/report.h"
#include "run_program.h"
#include "stats/general_number_text.h"
#include "stats/two_decimal_text.h"

namespace {

TEST(Report, HundredthsAreTheBoardsCut) {
    const std::pair<double, std::int64_t> cases[] = {
        {0, 0},          {1234.5678, 123456}, {1234.5, 123450},       {-3.14159, -314},
        {0.009, 0},      {1.5e-5, 0},         {72.2499999999, 7224}, {72.24999999999999, 7225}, {1e15, 100000000000000000},
        {0.1 + 0.2, 30}, {99.999999999999999, 10000},
    };
    for (const auto& [value, hundredths] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(history::CutHundredths(value), hundredths);
        // Where the board's text is in fixed notation it is the same value, to two decimals.
        std::string shown = stats::TwoDecimalText(stats::GeneralNumberText(value));
        if (shown.find('E') != std::string::npos) continue;
        if (shown.find(',') == std::string::npos) shown += ",";
        while (shown.size() - shown.find(',') < 3) shown += "0";
        EXPECT_EQ(history::HundredthsText(hundredths, ','), shown);
    }
    EXPECT_EQ(history::HundredthsText(-5, ','), "-0,05");
    EXPECT_EQ(history::HundredthsText(123450, ','), "1234,50");
}

// A history fails where the pass fails, with the pass's message.
TEST(Report, ErrorsAreThePasssErrors) {
    const uchet::CalendarDate day{2026, 6, 15};
    struct Case {
        const char* what;
        std::vector<fixture::Minute> minutes;
        bool withCount = true;
    };
    const Case cases[] = {
        {"a damaged count in the window", {{day, "09:00", "11", "12"}, {day, "10:00", "11", "1x"}}},
        {"no COUNT field", {{day, "09:00", "11", "12"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir("history-errors");
        fixture::WriteVolums(dir / "Volum.dbf", {});
        fixture::WriteTarifs(dir / "Tarif.DBF", {});
        fixture::WriteLineTable(dir / "41272026.dbf", c.minutes, c.withCount);
        const auto pass = test_support::runProgram(UCHET_PASS_BINARY, {"--data", dir.path().string(), "--now",
                                                                "2026-06-15 20:30:59.999"});
        ASSERT_EQ(pass.status, 1);
        try {
            history::ReadHistory(dir.path(), {}, {day, day, {}});
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()) + "\n", pass.err);
        }
    }
    // A count holding terminal codes (clear the screen, ring the bell) reaches neither terminal
    // raw: the pass and the report show its bytes as escapes.
    fixture::TempDir damaged("history-errors");
    fixture::WriteVolums(damaged / "Volum.dbf", {});
    fixture::WriteTarifs(damaged / "Tarif.DBF", {});
    fixture::WriteLineTable(damaged / "41272026.dbf", {{day, "10:00", "11", "\x1b[2J\a"}});
    fixture::WriteLineTable(damaged / "47052026.dbf", {});
    const std::string path = damaged.path().string();
    for (const auto& printed :
         {test_support::runProgram(UCHET_PASS_BINARY, {"--data", path, "--now", "2026-06-15 20:30:59.999"}),
          test_support::runProgram(UCHET_REPORT_BINARY, {"--data", path, "--from-date", "2026-06-15", "--to-date", "2026-06-15"})}) {
        EXPECT_EQ(printed.status, 1);
        EXPECT_TRUE(printed.err.starts_with("TableUchet: Field 'COUNT' holds '\\x1b[2J\\x07', ")) << printed.err;
        EXPECT_EQ(printed.err.find_first_of("\x1b\a"), std::string::npos) << printed.err;
    }
    try {
        history::ReadHistory(damaged.path(), {}, {day, day, {}});
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("holds '\\x1b[2J\\x07', "), std::string::npos) << "escaped where made";
    }

    // A missing table of Линия 1, as the pass names it.
    fixture::TempDir dir("history-errors");
    fixture::WriteLineTable(dir / "41272026.dbf", {});
    try {
        history::ReadHistory(dir.path(), {}, {day, day, {}});
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Table does not exist.\nFile: " + (dir / "47052026.dbf").string());
    }
}

}  // namespace
