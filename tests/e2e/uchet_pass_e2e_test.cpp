#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "core/path_text.h"
#include "fixture_tables.h"
#include "run_program.h"

namespace {

// uchet-pass with `arguments`, bounded as every child of the tests.
test_support::Outcome runPass(const std::vector<std::string>& arguments) {
    return test_support::runProgram(UCHET_PASS_BINARY, arguments);
}

constexpr uchet::CalendarDate kToday{2011, 6, 15};
constexpr uchet::CalendarDate kYesterday{2011, 6, 14};

// Product 7: 1.5 l, tariff 2.5 and from 01.06.2011 on 3; product 8: 0.33 l, its only tariff
// starts tomorrow; product 1 is in no list.
void writeReferenceTables(const fixture::TempDir& dir, bool withTarif = true) {
    fixture::writeVolums(dir / "Volum.dbf", {{"7", "1.5"}, {"8", "0.33"}});
    if (withTarif) {
        fixture::writeTarifs(dir / "Tarif.DBF", {{"", "7", "2.5"}, {"20110601", "7", "3"}, {"20110616", "8", "9.99"}});
    }
}

void writeLineTables(const fixture::TempDir& dir, bool withLine1 = true) {
    fixture::writeLineTable(dir / "41272011.dbf", {
                                                      {kToday, "07:59", "7", "5"},
                                                      {kToday, "08:00", "7", "10"},
                                                      {kToday, "08:01", "7", "0"},
                                                      {kToday, "08:02", "8", "3"},
                                                      {kToday, "08:03", "1", "50"},
                                                      {kToday, "21:00", "7", "99"},
                                                  });
    if (withLine1) {
        fixture::writeLineTable(dir / "47052011.dbf", {
                                                          {kYesterday, "12:00", "7", "1"},
                                                          {kToday, "20:30", "7", "7"},
                                                          {kToday, "20:30:00", "7", "11"},
                                                      });
    }
}

const char* const kHeader = "LabelDate\t15.06.2011\nLabelTime\t12:00\n";
// The rows inside the window give 10 + 0 + 3 + 50 = 63 packs. 10 packs of 1.5 l and 3 of 0.33 l
// make 1.599 decalitres, cut to 1,59 and not rounded; product 1 has no volume and adds nothing.
// Only product 7 has a tariff today, so 10 packs at 3 give 30. Rates are packs per minute times
// 60: 3 gives the minimum 180, 50 the maximum and current 3000, and 63 packs over four records
// average 945.
const char* const kPetFigures =
    "LabelAll\t63\nLabelAllDal\t1,59\nLabelWorkTime\t00:02\nLabelIdle\t00:01\nLabelPrice\t30\n"
    "LabelIdlePrice\t75,83\nLabelCurrent\t3000\nLabelMin\t180\nLabelMax\t3000\nLabelAverage\t945\n";
// Only the 7 packs at 20:30 count: yesterday's row is out, and so is 20:30:00, which sorts after
// 20:30 as text. That row lies later than --now, so the window is not cut off at the current time.
const char* const kLine1Figures =
    "LabelL1All\t7\nLabelL1AllDal\t1,05\nLabelL1WorkTime\t00:01\nLabelL1Idle\t00:00\n"
    "LabelL1Price\t21\nLabelL1IdlePrice\t0\nLabelL1Current\t420\nLabelL1Min\t420\n"
    "LabelL1Max\t420\nLabelL1Average\t420\n";

}  // namespace

TEST(UchetPass, WritesEveryLabelOfOnePass) {
    fixture::TempDir dir("e2e-data");
    writeReferenceTables(dir);
    writeLineTables(dir);
    const auto r = runPass({"--data", uchet::utf8Of(dir.path()), "--now", "2011-06-15 12:00:30.250"});
    EXPECT_EQ(r.out, std::string(kHeader) + kPetFigures + kLine1Figures);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// A folder named in Russian with a space, as the plant's share is ("D:\\Данные цеха"), given in
// the platform's own form: the same output, on Windows too, whatever its code page.
TEST(UchetPass, ADataFolderWithARussianNameGivesTheSameOutput) {
    fixture::TempDir dir("e2e-data");
    writeReferenceTables(dir);
    writeLineTables(dir);
    const std::filesystem::path russian = dir.path() / uchet::pathFromUtf8("Данные цеха");
    std::filesystem::create_directory(russian);
    for (const char* name : {"Volum.dbf", "Tarif.DBF", "41272011.dbf", "47052011.dbf"})
        std::filesystem::copy_file(dir / name, russian / name);
    const std::u8string native = std::filesystem::path(russian).make_preferred().u8string();
    const auto r = runPass({"--data", std::string(native.begin(), native.end()), "--now", "2011-06-15 12:00:30.250"});
    EXPECT_EQ(r.out, std::string(kHeader) + kPetFigures + kLine1Figures);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    std::filesystem::remove(russian / "Tarif.DBF");
    const auto missing = runPass({"--data", uchet::utf8Of(russian), "--now", "2011-06-15 12:00:30.250"});
    EXPECT_NE(missing.err.find("Данные цеха/Tarif.DBF"), std::string::npos) << missing.err;
}

TEST(UchetPass, DailyPauseWritesOnlyTheHeader) {
    fixture::TempDir dir("e2e-data");
    writeReferenceTables(dir);
    const auto r = runPass({"--data", uchet::utf8Of(dir.path()), "--now", "2011-06-15 07:15:00"});
    EXPECT_EQ(r.out, "LabelDate\t15.06.2011\nLabelTime\t7:15\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(UchetPass, ALoadErrorIsShownAndThePassGoesOnWithoutTariffs) {
    fixture::TempDir dir("e2e-data");
    writeReferenceTables(dir, /*withTarif=*/false);
    writeLineTables(dir);
    const auto r = runPass(
        {"--data", uchet::utf8Of(dir.path()), "--now", "2011-06-15 12:00:00", "--from", "08:00", "--to", "20:30"});
    EXPECT_EQ(r.err, "Table does not exist.\nFile: " + uchet::utf8Of(dir / "Tarif.DBF") + "\n");
    EXPECT_EQ(r.status, 0);
    // Without tariffs nothing is payable and no idle minute loses anything.
    EXPECT_EQ(r.out,
              "LabelDate\t15.06.2011\nLabelTime\t12:00\n"
              "LabelAll\t63\nLabelAllDal\t1,59\nLabelWorkTime\t00:02\nLabelIdle\t00:01\nLabelPrice\t0\n"
              "LabelIdlePrice\t0\nLabelCurrent\t3000\nLabelMin\t180\nLabelMax\t3000\nLabelAverage\t945\n"
              "LabelL1All\t7\nLabelL1AllDal\t1,05\nLabelL1WorkTime\t00:01\nLabelL1Idle\t00:00\n"
              "LabelL1Price\t0\nLabelL1IdlePrice\t0\nLabelL1Current\t420\nLabelL1Min\t420\n"
              "LabelL1Max\t420\nLabelL1Average\t420\n");
}

TEST(UchetPass, APassErrorKeepsTheLabelsWrittenBeforeIt) {
    fixture::TempDir dir("e2e-data");
    writeReferenceTables(dir);
    writeLineTables(dir, /*withLine1=*/false);
    const auto r = runPass({"--data", uchet::utf8Of(dir.path()), "--now", "2011-06-15 12:00:00"});
    EXPECT_EQ(r.out, std::string(kHeader) + kPetFigures);
    EXPECT_EQ(r.err, "Table does not exist.\nFile: " + uchet::utf8Of(dir / "47052011.dbf") + "\n");
    EXPECT_EQ(r.status, 1);

    const auto bad =
        runPass({"--data", uchet::utf8Of(dir.path()), "--now", "2011-06-15 12:00:00", "--from", "ab", "--to", "08:00"});
    EXPECT_EQ(bad.out, kHeader);
    EXPECT_EQ(bad.err, "'ab' is not a valid time\n");
    EXPECT_EQ(bad.status, 1);
}

// A data directory that is not there stops the loading and the pass alike: told once.
TEST(UchetPass, TellsAFaultThatStopsLoadingAndPassOnce) {
    fixture::TempDir dir("e2e-missing");
    const std::string missing = uchet::utf8Of(dir / "missing");
    const auto r = runPass({"--data", missing, "--now", "2011-06-15 12:00:00"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Data directory does not exist.\nPath: " + missing + "\n");
}

TEST(UchetPass, ABadCommandLineIsOneLineAndStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"stray"},
        {"--now"},
        {"--now", "2011-06-15"},
        {"--now", "2011-02-29 12:00:00"},
        {"--now", "2011-06-15 24:00:00"},
        {"--now", "2011-06-15 12:00:00.5"},
        {"--from", "08:00:00"},
        {"--to", "123456"},
        {"--data", ""},
    };
    for (const auto& arguments : cases) {
        const auto r = runPass(arguments);
        EXPECT_EQ(r.status, 2) << arguments[0];
        EXPECT_EQ(r.out, "") << arguments[0];
        EXPECT_TRUE(r.err.starts_with("uchet-pass: ")) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_EQ(runPass({"--bogus"}).err, "uchet-pass: unknown option '--bogus' (see uchet-pass --help)\n");
}

TEST(UchetPass, HelpExplainsEveryOption) {
    const auto r = runPass({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("Usage: uchet-pass [--data DIR] [--now \"YYYY-MM-DD HH:MM:SS.mmm\"]"));
    for (const char* option : {"--data", "--now", "--from", "--to", "Exit status"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

// Sums whose texts need the 64-bit significand of every extended step, the same on every
// processor (on arm64 through our own 80-bit arithmetic): 0.1 stored as a double less 0.1 in
// extended, and a 605-minute shift of 6357 packs at 13.60 (the stats tests hold more).
TEST(UchetPass, FiguresNeedingEveryExtendedRoundingReadTheSameEverywhere) {
    const auto labels = [](const std::string& out, std::initializer_list<const char*> names) {
        std::string picked;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            for (const char* name : names) {
                if (line.starts_with(std::string(name) + "\t")) picked += line + "\n";
            }
        }
        return picked;
    };
    fixture::TempDir dir("e2e-data");
    fixture::writeVolums(dir / "Volum.dbf", {{"11", "3.0"}, {"12", "1.0"}});
    fixture::writeTarifs(dir / "Tarif.DBF", {{"", "11", "13.60"}});
    std::vector<fixture::Minute> shift;
    for (int i = 0, packs = 0; packs < 6357; ++i) {
        const int count = std::min(3 + 5 * i % 16, 6357 - packs);
        packs += count;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d", 8 + i / 60, i % 60);
        shift.push_back({kToday, time, "11", std::to_string(count)});
    }
    fixture::writeLineTable(dir / "41272011.dbf", shift);
    fixture::writeLineTable(dir / "47052011.dbf", {{kToday, "08:00", "12", "1"}, {kToday, "08:01", "12", "-1"}});
    const auto r = runPass({"--data", uchet::utf8Of(dir.path()), "--now", "2011-06-15 19:00:00"});
    EXPECT_EQ(labels(r.out, {"LabelAllDal", "LabelPrice", "LabelL1AllDal"}),
              "LabelAllDal\t1907,1\nLabelPrice\t86455,20\nLabelL1AllDal\t5,54\n");
}
