// The pass engine as front ends hold it: its results, and engines that share nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "core/path_text.h"
#include "engine/pass_engine.h"
#include "fixture_tables.h"
#include "stats/bottling_lines.h"
#include "pass_support.h"

namespace {

using stats_test::at;
using stats_test::RecordingSink;

constexpr uchet::CalendarDate kToday{2011, 6, 15};

engine::DataSettings directory(const fixture::TempDir& dir) {
    return {dir.path(), std::vector<std::filesystem::path>{}};
}

void writeReferenceTables(const fixture::TempDir& dir, const std::string& volum) {
    fixture::writeVolums(dir / "Volum.dbf", {{"7", volum}});
    fixture::writeTarifs(dir / "Tarif.DBF", {{"", "7", "2.5"}});
}

std::string labelText(const RecordingSink& sink, std::string_view label) {
    std::string text;
    for (const auto& [name, value] : sink.writes)
        if (name == label) text = value;
    return text;
}

TEST(PassEngine, GivesTheFiguresBehindTheTextsAndTheLastRecordOfTheWindow) {
    fixture::TempDir dir("engine");
    writeReferenceTables(dir, "1.5");
    fixture::writeLineTable(dir / "41272011.dbf", {
                                                      {kToday, "08:03", "7", "20"},
                                                      {kToday, "08:00", "7", "10"},
                                                      {kToday, "21:00", "7", "99"},  // after the window
                                                      {kToday, "08:01", "7", "0"},
                                                  });
    fixture::writeLineTable(dir / "47052011.dbf", {});
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0, 30, 500));
    engine::PassEngine passEngine(clock, directory(dir));
    EXPECT_TRUE(passEngine.loadReferenceLists().ok);

    RecordingSink sink;
    const engine::PassResult result = passEngine.runPass(sink);
    ASSERT_EQ(result.status, engine::PassStatus::Ok) << result.message;
    EXPECT_EQ(result.instant, at(2011, 6, 15, 12, 0, 30, 500));
    ASSERT_TRUE(result.lines[0] && result.lines[1]);
    const stats::LineFigures& pet = *result.lines[0];
    EXPECT_EQ(pet.totals.Packs, 30);
    EXPECT_EQ(pet.totals.Decalitres, 4.5);
    EXPECT_EQ(pet.totals.WorkMinutes, 2);
    EXPECT_EQ(pet.totals.IdleMinutes, 1);
    EXPECT_EQ(pet.totals.PayableSum, 75);
    EXPECT_EQ(pet.derived.currentPerHour, 0);  // the last record walked: 08:01, idle
    EXPECT_EQ(pet.derived.minPerHour, 600);
    EXPECT_EQ(pet.derived.maxPerHour, 1200);
    EXPECT_EQ(pet.derived.averagePerHour, 600);
    ASSERT_TRUE(pet.last);
    EXPECT_EQ(pet.last->date, kToday);
    EXPECT_EQ(pet.last->timeText, "08:03");  // the latest, not the last walked
    EXPECT_EQ(labelText(sink, "LabelAll"), "30");

    const stats::LineFigures& line1 = *result.lines[1];
    EXPECT_FALSE(line1.last);
    EXPECT_FALSE(line1.derived.minPerHour);
    EXPECT_FALSE(line1.derived.maxPerHour);
    EXPECT_FALSE(line1.derived.averagePerHour);
}

TEST(PassEngine, ReportsThePauseAndFailuresInsteadOfThrowing) {
    fixture::TempDir dir("engine");
    fixture::writeLineTable(dir / "41272011.dbf", {{kToday, "09:00", "7", "5"}});
    uchet::FixedClock clock(at(2011, 6, 15, 7, 10));
    engine::PassEngine passEngine(clock, directory(dir));

    // Loading fails without Volum.dbf, and says so; a later load may succeed.
    const engine::LoadResult failed = passEngine.loadReferenceLists();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "Table does not exist.\nFile: " + uchet::utf8Of(dir / "Volum.dbf"));
    EXPECT_FALSE(passEngine.lastLoad().ok);
    writeReferenceTables(dir, "1.5");
    EXPECT_TRUE(passEngine.loadReferenceLists().ok);
    EXPECT_TRUE(passEngine.lastLoad().ok);

    RecordingSink sink;
    engine::PassResult result = passEngine.runPass(sink);
    EXPECT_EQ(result.status, engine::PassStatus::DailyPause);
    EXPECT_FALSE(result.lines[0]);

    // ПЭТ-12's figures are shown, then Линия 1's table is missing.
    clock.set(at(2011, 6, 15, 12, 0));
    result = passEngine.runPass(sink);
    EXPECT_EQ(result.status, engine::PassStatus::Failed);
    EXPECT_EQ(result.message, "Table does not exist.\nFile: " + uchet::utf8Of(dir / "47052011.dbf"));
    ASSERT_TRUE(result.lines[0]);
    EXPECT_EQ(result.lines[0]->totals.Packs, 5);
    EXPECT_FALSE(result.lines[1]);

    passEngine.setWindowTexts("ab", "08:00");  // an overnight From that is no time
    result = passEngine.runPass(sink);
    EXPECT_EQ(result.status, engine::PassStatus::Failed);
    EXPECT_EQ(result.message, "'ab' is not a valid time");
}

// A share not mounted yet at boot: the start-up loading fails, every pass loads again until
// one succeeds, and none after that.
TEST(PassEngine, LoadsTheReferenceTablesAgainOnlyWhileTheLastLoadingFailed) {
    fixture::TempDir dir("engine");
    fixture::writeLineTable(dir / "41272011.dbf", {{kToday, "09:00", "7", "4"}});
    fixture::writeLineTable(dir / "47052011.dbf", {});
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0));
    engine::PassEngine passEngine(clock, directory(dir));
    ASSERT_FALSE(passEngine.loadReferenceLists().ok);

    RecordingSink sink;
    engine::PassResult result = passEngine.runPass(sink);
    ASSERT_TRUE(result.reload);
    EXPECT_FALSE(result.reload->ok);
    EXPECT_EQ(result.reload->message, "Table does not exist.\nFile: " + uchet::utf8Of(dir / "Volum.dbf"));
    EXPECT_EQ(result.status, engine::PassStatus::Ok) << "a failed loading does not stop the pass";
    EXPECT_EQ(labelText(sink, "LabelPrice"), "0");

    writeReferenceTables(dir, "1.5");
    result = passEngine.runPass(sink);
    ASSERT_TRUE(result.reload);
    EXPECT_TRUE(result.reload->ok) << result.reload->message;
    EXPECT_EQ(labelText(sink, "LabelPrice"), "10");  // 4 packs at 2.5
    EXPECT_EQ(labelText(sink, "LabelAllDal"), "0,6");

    // Changed tables need a restart: no pass loads them again.
    writeReferenceTables(dir, "3");
    result = passEngine.runPass(sink);
    EXPECT_FALSE(result.reload);
    EXPECT_EQ(labelText(sink, "LabelAllDal"), "0,6");
}

TEST(PassEngine, TwoEnginesSeeNeitherTheOthersListsNorAliasesNorTables) {
    fixture::TempDir a("engine-a"), b("engine-b"), config("engine-config");
    writeReferenceTables(a, "1.5");
    writeReferenceTables(b, "3");
    for (const auto* dir : {&a, &b}) {
        fixture::writeLineTable(*dir / "41272011.dbf", {{kToday, "09:00", "7", "10"}});
        fixture::writeLineTable(*dir / "47052011.dbf", {{kToday, "09:00", "7", "1"}});
    }
    // A reaches its directory through an alias file, B by its own directory.
    const auto aliases = config / "aliases.ini";
    std::ofstream(aliases) << "[Tolm]\npath=" << uchet::utf8Of(a.path()) << "\n";
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0));
    auto first = std::make_unique<engine::PassEngine>(clock, engine::DataSettings{std::nullopt, {{aliases}}});
    engine::PassEngine second(clock, directory(b));
    EXPECT_EQ(first->dataDirectory(), a.path());
    EXPECT_EQ(second.dataDirectory(), b.path());
    EXPECT_TRUE(first->loadReferenceLists().ok);
    EXPECT_TRUE(second.loadReferenceLists().ok);

    // A pass of the first that fails inside its walk leaves the second's passes as they were.
    first->setWindowTexts("08:00", "20:30");
    fixture::writeLineTable(a / "41272011.dbf", {{kToday, "09:00", "7", ""}}, /*withCount=*/false);
    RecordingSink sinkA, sinkB;
    EXPECT_EQ(first->runPass(sinkA).status, engine::PassStatus::Failed);
    const engine::PassResult result = second.runPass(sinkB);
    ASSERT_EQ(result.status, engine::PassStatus::Ok) << result.message;
    EXPECT_EQ(labelText(sinkB, "LabelAllDal"), "3");  // B's volume: 10 packs of 3 l

    first->clearReferenceLists();
    first.reset();
    EXPECT_EQ(second.referenceLists().volums.count(), 1u);
    EXPECT_EQ(second.referenceLists().volums.find(7), 3.0);
}

}  // namespace
