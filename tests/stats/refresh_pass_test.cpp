#include <gtest/gtest.h>

#include "core/data_alias.h"
#include "core/conversion_error.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "fixture_tables.h"
#include "stats/bottling_lines.h"
#include "stats/daily_pause.h"
#include "stats/line_table.h"
#include "stats/refresh_pass.h"
#include "pass_support.h"

using namespace stats;
using stats_test::at;
using stats_test::FixedTexts;
using stats_test::Labels;
using stats_test::RecordingSink;
using stats_test::ScriptedClock;

namespace {

constexpr uchet::CalendarDate kToday{2011, 6, 15};
constexpr uchet::CalendarDate kYesterday{2011, 6, 14};

// Two line tables in a directory of their own, reached through the alias as the board does.
struct PassFixture {
    fixture::TempDir dir{"pass"};
    dbf::Session session{std::vector<std::filesystem::path>{}};
    dbf::Table pet{"TableUchet", session};
    dbf::Table line1{"TableUchet1", session};
    refdata::ReferenceLists lists;
    RecordingSink sink;

    PassFixture() {
        session.setAliasDirectory(uchet::kDataAlias, dir.path());
        setUpLineTable(pet);
        setUpLineTable(line1);
        lists.volums.append({7, 1.5});
        lists.tarifs.append({"", 7, 2.5});
    }
    void run(uchet::Clock& clock, const char* from = "08:00", const char* to = "20:30") {
        const FixedTexts texts(from, to);
        TimerTimer(PassInputs{clock, texts, lists, {&pet, &line1}, sink});
    }
};

Labels zeroFigures(const LineSpec& line) {
    const char* texts[10] = {"0", "0", "00:00", "00:00", "0", "0", "0", "0", "0", "0"};
    Labels out;
    for (std::size_t i = 0; i < 10; ++i) out.emplace_back(line.FigureLabels[i], texts[i]);
    return out;
}

Labels concat(std::initializer_list<Labels> parts) {
    Labels out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(RefreshPass, DailyPauseBoundsToTheMillisecond) {
    static_assert(kDailyPauseStart == uchet::TimeOfDay{7, 0, 0, 0} && kDailyPauseEnd == uchet::TimeOfDay{7, 30, 0, 0},
                  "the cases below are the edges of these bounds");
    // An overnight From that is no time makes every pass past the pause fail before any table:
    // a pass that throws got past the pause, one that returns stopped at it.
    struct Case {
        std::vector<uchet::LocalDateTime> readings;
        bool paused;
        const char* clockText;
    };
    const Case cases[] = {
        {{at(2011, 6, 15, 6, 59, 59, 999)}, false, "6:59"},
        {{at(2011, 6, 15, 7, 0, 0, 0)}, false, "7:00"},
        {{at(2011, 6, 15, 7, 0, 0, 1)}, true, "7:00"},
        {{at(2011, 6, 15, 7, 29, 59, 999)}, true, "7:29"},
        {{at(2011, 6, 15, 7, 30, 0, 0)}, false, "7:30"},
        // The clock is read again for the second bound: it has moved on to 7:30 by then.
        {{at(2011, 6, 15, 7, 10), at(2011, 6, 15, 7, 10), at(2011, 6, 15, 7, 10), at(2011, 6, 15, 7, 30, 0, 0)},
         false,
         "7:10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockText);
        RecordingSink sink;
        ScriptedClock clock(c.readings);
        const refdata::ReferenceLists lists;
        const FixedTexts texts("ab", "08:00");
        const PassInputs inputs{clock, texts, lists, {nullptr, nullptr}, sink};
        if (c.paused) {
            EXPECT_NO_THROW(TimerTimer(inputs));
        } else {
            EXPECT_THROW(TimerTimer(inputs), uchet::ConversionError);
        }
        EXPECT_EQ(sink.writes, (Labels{{"LabelDate", "15.06.2011"}, {"LabelTime", c.clockText}}));
    }
}

TEST(RefreshPass, EarliestDateThatCannotBeReadEndsThePassBeforeAnyTable) {
    uchet::Formats slashes;
    slashes.dateSeparator = '/';
    RecordingSink sink;
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0));
    const refdata::ReferenceLists lists;
    const FixedTexts texts("08:00", "20:30");
    try {
        TimerTimer(PassInputs{clock, texts, lists, {nullptr, nullptr}, sink, slashes});
        FAIL();
    } catch (const uchet::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'01.01.1900' is not a valid date");
    }
    EXPECT_EQ(sink.writes, (Labels{{"LabelDate", "15/06/2011"}, {"LabelTime", "12:00"}}));
}

TEST(RefreshPass, WritesTheHeaderThenEachLineFromItsOwnRecords) {
    PassFixture f;
    fixture::writeLineTable(f.dir / "41272011.dbf",
                            {
                                {kYesterday, "10:00", "7", "40"},  // outside the range
                                {kToday, "07:59", "7", "9"},       // before the window
                                {kToday, "08:00", "7", "10"},
                                {kToday, "08:01", "7", "0"},
                                {kToday, "08:02", "7", "100", /*deleted=*/true},
                                {kToday, "08:03", "7", "20"},
                                {{2011, 6, 16}, "09:00", "7", "50"},  // a later date: outside the range
                            });
    fixture::writeLineTable(f.dir / "47052011.dbf", {{kYesterday, "09:00", "7", "5"}});
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0, 30, 500));
    f.run(clock);
    const auto& pet = lineSpecs()[0];
    Labels petFigures;
    const char* texts[10] = {"30", "4,5", "00:02", "00:01", "75", "63,19", "1200", "600", "1200", "600"};
    for (std::size_t i = 0; i < 10; ++i) petFigures.emplace_back(pet.FigureLabels[i], texts[i]);
    EXPECT_EQ(f.sink.writes,
              concat({{{"LabelDate", "15.06.2011"}, {"LabelTime", "12:00"}}, petFigures, zeroFigures(lineSpecs()[1])}));
    EXPECT_FALSE(f.pet.isActive());
    EXPECT_FALSE(f.line1.isActive());
}

TEST(RefreshPass, TheMorningPartWalksYesterdayFromFromAndTodayUpToTo) {
    PassFixture f;
    fixture::writeLineTable(f.dir / "41272011.dbf", {
                                                        {{2011, 6, 13}, "21:00", "7", "1"},  // the day before yesterday
                                                        {kYesterday, "19:59", "7", "2"},
                                                        {kYesterday, "20:00", "7", "4"},
                                                        {kYesterday, "23:59", "7", "8"},
                                                        {kToday, "00:00", "7", "16"},
                                                        {kToday, "08:00", "7", "32"},
                                                        {kToday, "08:01", "7", "64"},
                                                    });
    fixture::writeLineTable(f.dir / "47052011.dbf", {});
    uchet::FixedClock clock(at(2011, 6, 15, 9, 0));
    f.run(clock, "20:00", "08:00");
    ASSERT_EQ(f.sink.writes.size(), 22u);
    EXPECT_EQ(f.sink.writes[2], (std::pair<std::string, std::string>{"LabelAll", "60"}));
    // Today's records come first in the walk; the current figure is today's last: 32 × 60.
    EXPECT_EQ(f.sink.writes[8], (std::pair<std::string, std::string>{"LabelCurrent", "1920"}));
}

TEST(RefreshPass, AFailureInsideTheFirstWalkIsTakenOverByTheNextPass) {
    PassFixture f;
    fixture::writeLineTable(f.dir / "41272011.dbf", {{kToday, "09:00", "7", ""}}, /*withCount=*/false);
    fixture::writeLineTable(f.dir / "47052011.dbf", {});
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0));
    try {
        f.run(clock);
        FAIL();
    } catch (const dbf::Error& e) {
        EXPECT_STREQ(e.what(), "TableUchet: Field 'COUNT' not found");
    }
    EXPECT_EQ(f.sink.writes.size(), 2u);  // no figure of either line
    EXPECT_TRUE(f.pet.isActive());

    // The same table passes once its one record is outside the window: COUNT is never read.
    f.sink.writes.clear();
    f.run(clock, "23:58", "23:59");
    EXPECT_EQ(f.sink.writes, concat({{{"LabelDate", "15.06.2011"}, {"LabelTime", "12:00"}},
                                     zeroFigures(lineSpecs()[0]),
                                     zeroFigures(lineSpecs()[1])}));
    EXPECT_FALSE(f.pet.isActive());
}

TEST(RefreshPass, MidnightBetweenTheLineBlocksMovesOnlyTheSecondLine) {
    PassFixture f;
    fixture::writeLineTable(f.dir / "41272011.dbf", {{{2011, 12, 31}, "21:00", "7", "3"}});
    fixture::writeLineTable(f.dir / "47052012.dbf", {
                                                        {{2011, 12, 31}, "21:00", "7", "1"},
                                                        {{2012, 1, 1}, "00:00", "7", "2"},
                                                        {{2012, 1, 1}, "21:00", "7", "4"},
                                                    });
    uchet::FixedClock clock(at(2011, 12, 31, 23, 59, 59, 999));
    f.sink.afterWrite = [&](const std::string& label) {
        if (label == "LabelAverage") clock.set(at(2012, 1, 1, 0, 0, 0, 1));
    };
    f.run(clock, "20:00", "08:00");
    ASSERT_EQ(f.sink.writes.size(), 22u);
    EXPECT_EQ(f.sink.writes[0].second, "31.12.2011");
    EXPECT_EQ(f.sink.writes[2], (std::pair<std::string, std::string>{"LabelAll", "3"}));
    // Line 1 reads the new year's file on the new day, still in the evening part derived at
    // the start of the pass: only the new day's records from 20:00 on.
    EXPECT_EQ(f.sink.writes[12], (std::pair<std::string, std::string>{"LabelL1All", "4"}));
}

TEST(RefreshPass, AnErrorInTheSecondLineKeepsTheFirstLinesFigures) {
    PassFixture f;
    fixture::writeLineTable(f.dir / "41272011.dbf", {});
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0));
    EXPECT_THROW(f.run(clock), dbf::Error);  // 47052011.dbf does not exist
    EXPECT_EQ(f.sink.writes,
              concat({{{"LabelDate", "15.06.2011"}, {"LabelTime", "12:00"}}, zeroFigures(lineSpecs()[0])}));
}
