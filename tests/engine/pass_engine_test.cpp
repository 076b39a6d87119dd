// The pass engine as front ends hold it: its results, and engines that share nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/pass_engine.h"
#include "fixture_tables.h"
#include "stats/bottling_lines.h"
#include "pass_support.h"

namespace {

using stats_test::At;
using stats_test::RecordingSink;

constexpr uchet::CalendarDate kToday{2011, 6, 15};

// Names the directory outright and gives an explicitly empty list of alias files.
engine::DataSettings Directory(const fixture::TempDir& dir) { return {dir.path(), std::vector<std::filesystem::path>{}}; }

void WriteReferenceTables(const fixture::TempDir& dir, const std::string& volum) {
    fixture::WriteVolums(dir / "Volum.dbf", {{"7", volum}});
    fixture::WriteTarifs(dir / "Tarif.DBF", {{"", "7", "2.5"}});
}

// The last write of a label wins, because a test may run several passes into one sink and wants
// the newest text. A label that was not written gives an empty text.
std::string LabelText(const RecordingSink& sink, std::string_view label) {
    std::string text;
    for (const auto& [name, value] : sink.writes)
        if (name == label) text = value;
    return text;
}

TEST(PassEngine, GivesTheFiguresBehindTheTextsAndTheLastRecordOfTheWindow) {
    fixture::TempDir dir("engine");
    WriteReferenceTables(dir, "1.5");
    // The rows are out of time order on purpose, so that the last one walked and the latest one
    // differ.
    fixture::WriteLineTable(dir / "41272011.dbf", {
        {kToday, "08:03", "7", "20"},
        {kToday, "08:00", "7", "10"},
        {kToday, "21:00", "7", "99"},  // after the window
        {kToday, "08:01", "7", "0"},
    });
    fixture::WriteLineTable(dir / "47052011.dbf", {});
    uchet::FixedClock clock(At(2011, 6, 15, 12, 0, 30, 500));
    engine::PassEngine passEngine(clock, Directory(dir));
    EXPECT_TRUE(passEngine.loadReferenceLists().ok);

    RecordingSink sink;
    const engine::PassResult result = passEngine.runPass(sink);
    ASSERT_EQ(result.status, engine::PassStatus::Ok) << result.message;
    EXPECT_EQ(result.instant, At(2011, 6, 15, 12, 0, 30, 500));
    ASSERT_TRUE(result.lines[0] && result.lines[1]);
    const stats::LineFigures& pet = *result.lines[0];
    // 20 + 10 packs lie in the window. At 1.5 l they are 45 l or 4.5 decalitres, and at a tariff
    // of 2.5 they pay 75.
    EXPECT_EQ(pet.Totals.Packs, 30);
    EXPECT_EQ(pet.Totals.Decalitres, 4.5);
    EXPECT_EQ(pet.Totals.WorkMinutes, 2);
    EXPECT_EQ(pet.Totals.IdleMinutes, 1);
    EXPECT_EQ(pet.Totals.PayableSum, 75);
    EXPECT_EQ(pet.Derived.CurrentPerHour, 0);  // the last record walked: 08:01, idle
    // The idle minute does not count as the slowest: the minimum comes from 10 packs a minute,
    // times 60. It does count in the average, where 30 packs over three minutes give 600 an hour.
    EXPECT_EQ(pet.Derived.MinPerHour, 600);
    EXPECT_EQ(pet.Derived.MaxPerHour, 1200);
    EXPECT_EQ(pet.Derived.AveragePerHour, 600);
    ASSERT_TRUE(pet.Last);
    EXPECT_EQ(pet.Last->Date, kToday);
    EXPECT_EQ(pet.Last->TimeText, "08:03");  // the latest, not the last walked
    EXPECT_EQ(LabelText(sink, "LabelAll"), "30");

    const stats::LineFigures& line1 = *result.lines[1];
    // A table without rows still gives line figures, but the values that need a record stay unset
    // rather than zero.
    EXPECT_FALSE(line1.Last);
    EXPECT_FALSE(line1.Derived.MinPerHour);
    EXPECT_FALSE(line1.Derived.MaxPerHour);
    EXPECT_FALSE(line1.Derived.AveragePerHour);
}

TEST(PassEngine, ReportsThePauseAndFailuresInsteadOfThrowing) {
    fixture::TempDir dir("engine");
    fixture::WriteLineTable(dir / "41272011.dbf", {{kToday, "09:00", "7", "5"}});
    uchet::FixedClock clock(At(2011, 6, 15, 7, 10));
    engine::PassEngine passEngine(clock, Directory(dir));

    // Loading fails without Volum.dbf, and says so; a later load may succeed.
    const engine::LoadResult failed = passEngine.loadReferenceLists();
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "Table does not exist.\nFile: " + (dir / "Volum.dbf").string());
    EXPECT_FALSE(passEngine.lastLoad().ok);
    WriteReferenceTables(dir, "1.5");
    EXPECT_TRUE(passEngine.loadReferenceLists().ok);
    EXPECT_TRUE(passEngine.lastLoad().ok);

    RecordingSink sink;
    engine::PassResult result = passEngine.runPass(sink);
    EXPECT_EQ(result.status, engine::PassStatus::DailyPause);
    // The pause leaves the lines unset, so a caller has to test them before reading.
    EXPECT_FALSE(result.lines[0]);

    // ПЭТ-12's figures are shown, then Линия 1's table is missing.
    clock.set(At(2011, 6, 15, 12, 0));
    result = passEngine.runPass(sink);
    EXPECT_EQ(result.status, engine::PassStatus::Failed);
    EXPECT_EQ(result.message, "Table does not exist.\nFile: " + (dir / "47052011.dbf").string());
    // A failure at the second line keeps the figures already gathered for the first, so a failed
    // result can be partly filled.
    ASSERT_TRUE(result.lines[0]);
    EXPECT_EQ(result.lines[0]->Totals.Packs, 5);
    EXPECT_FALSE(result.lines[1]);

    // A bad text is not refused here. It comes out as the message of the next pass, which returns
    // Failed instead of throwing.
    passEngine.setWindowTexts("ab", "08:00");  // an overnight From that is no time
    result = passEngine.runPass(sink);
    EXPECT_EQ(result.status, engine::PassStatus::Failed);
    EXPECT_EQ(result.message, "'ab' is not a valid time");
}

// A share not mounted yet at boot: the start-up loading fails, every pass loads again until
// one succeeds, and none after that.
TEST(PassEngine, LoadsTheReferenceTablesAgainOnlyWhileTheLastLoadingFailed) {
    fixture::TempDir dir("engine");
    fixture::WriteLineTable(dir / "41272011.dbf", {{kToday, "09:00", "7", "4"}});
    fixture::WriteLineTable(dir / "47052011.dbf", {});
    uchet::FixedClock clock(At(2011, 6, 15, 12, 0));
    engine::PassEngine passEngine(clock, Directory(dir));
    ASSERT_FALSE(passEngine.loadReferenceLists().ok);

    RecordingSink sink;
    engine::PassResult result = passEngine.runPass(sink);
    // The reload field is set only when the pass itself tried to load the tables; its absence
    // further down means that no loading took place.
    ASSERT_TRUE(result.reload);
    EXPECT_FALSE(result.reload->ok);
    EXPECT_EQ(result.reload->message, "Table does not exist.\nFile: " + (dir / "Volum.dbf").string());
    EXPECT_EQ(result.status, engine::PassStatus::Ok) << "a failed loading does not stop the pass";
    // The packs are still counted without reference tables, but there is no tariff to multiply
    // them by.
    EXPECT_EQ(LabelText(sink, "LabelPrice"), "0");

    WriteReferenceTables(dir, "1.5");
    result = passEngine.runPass(sink);
    ASSERT_TRUE(result.reload);
    EXPECT_TRUE(result.reload->ok) << result.reload->message;
    EXPECT_EQ(LabelText(sink, "LabelPrice"), "10");  // 4 packs at 2.5
    // 4 packs of 1.5 l are 6 l, or 0.6 decalitres.
    EXPECT_EQ(LabelText(sink, "LabelAllDal"), "0,6");

    // Changed tables need a restart: no pass loads them again.
    WriteReferenceTables(dir, "3");
    result = passEngine.runPass(sink);
    EXPECT_FALSE(result.reload);
    // With the new volume of 3 l the text would be 1,2, so 0,6 shows that the lists from the
    // earlier loading are still in use.
    EXPECT_EQ(LabelText(sink, "LabelAllDal"), "0,6");
}

TEST(PassEngine, TwoEnginesSeeNeitherTheOthersListsNorAliasesNorTables) {
    // The same product has a different volume in each directory, so a list shared between the
    // engines would show up in the decalitres.
    fixture::TempDir a("engine-a"), b("engine-b"), config("engine-config");
    WriteReferenceTables(a, "1.5");
    WriteReferenceTables(b, "3");
    for (const auto* dir : {&a, &b}) {
        fixture::WriteLineTable(*dir / "41272011.dbf", {{kToday, "09:00", "7", "10"}});
        fixture::WriteLineTable(*dir / "47052011.dbf", {{kToday, "09:00", "7", "1"}});
    }
    // A reaches its directory through an alias file, B by its own directory.
    const auto aliases = config / "aliases.ini";
    // The stream is a temporary that closes at the end of this statement, so the alias file is
    // complete on disk before the engine reads it.
    std::ofstream(aliases) << "[Tolm]\npath=" << a.path().string() << "\n";
    uchet::FixedClock clock(At(2011, 6, 15, 12, 0));
    // Held by pointer so that the test can destroy this engine while the second one lives on.
    auto first = std::make_unique<engine::PassEngine>(clock, engine::DataSettings{std::nullopt, {{aliases}}});
    engine::PassEngine second(clock, Directory(b));
    EXPECT_EQ(first->dataDirectory(), a.path());
    EXPECT_EQ(second.dataDirectory(), b.path());
    EXPECT_TRUE(first->loadReferenceLists().ok);
    EXPECT_TRUE(second.loadReferenceLists().ok);

    // A pass of the first that fails inside its walk leaves the second's passes as they were.
    first->setWindowTexts("08:00", "20:30");
    // Replaces the table by one without the count column after the lists were loaded, so that the
    // failure comes from reading the line and not from loading.
    fixture::WriteLineTable(a / "41272011.dbf", {{kToday, "09:00", "7", ""}}, /*withCount=*/false);
    RecordingSink sinkA, sinkB;
    EXPECT_EQ(first->runPass(sinkA).status, engine::PassStatus::Failed);
    const engine::PassResult result = second.runPass(sinkB);
    ASSERT_EQ(result.status, engine::PassStatus::Ok) << result.message;
    EXPECT_EQ(LabelText(sinkB, "LabelAllDal"), "3");  // B's volume: 10 packs of 3 l

    first->clearReferenceLists();
    first.reset();
    // Neither clearing the first engine's lists nor destroying it may touch the second's: its one
    // product is still there with B's 3 l.
    EXPECT_EQ(second.referenceLists().volums.count(), 1u);
    EXPECT_EQ(second.referenceLists().volums.find(7), 3.0);
}

}  // namespace
