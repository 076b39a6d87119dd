// `uchet --check` and `uchet --data-directory` over small data directories.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "check/data_check.h"
#include "core/path_text.h"
#include "engine/pass_engine.h"
#include "fixture_tables.h"
#include "pass_support.h"

namespace {

using stats_test::at;

// The day the fixture's clock stands at, used to date the line records.
constexpr uchet::CalendarDate kToday{2011, 6, 15};

struct CheckFixture {
    fixture::TempDir dir{"check"};
    uchet::FixedClock clock{at(2011, 6, 15, 12, 0, 0, 0)};

    CheckFixture() {
        fixture::writeVolums(dir / "Volum.dbf", {{"7", "1.5"}, {"8", "0.5"}});
        fixture::writeTarifs(dir / "Tarif.DBF", {{"", "7", "2.5"}});
        fixture::writeLineTable(dir / "41272011.dbf", {{kToday, "08:00", "7", "10"}, {kToday, "08:01", "7", "12"}});
        fixture::writeLineTable(dir / "47052011.dbf", {});
    }

    check::CheckReport check(const std::optional<check::SettingsFile>& settings = std::nullopt) {
        engine::PassEngine passEngine(clock, {dir.path(), std::vector<std::filesystem::path>{}});
        return check::checkData(passEngine, settings);
    }
};

// A reader as the board's: the defaults without a file, the file's value, or the board's refusal
// of a value it cannot take.
std::string readQuietWarning(const std::optional<std::filesystem::path>& file) {
    std::string value = "true";
    if (file && std::filesystem::exists(*file)) {
        std::ifstream in(*file);
        std::getline(in, value);
    }
    if (value != "true" && value != "false")
        throw std::runtime_error("Unknown value of a setting.\nFile: " + uchet::utf8Of(*file) +
                                 "\nSetting: [board] quiet-warning=" + value);
    return "quiet-warning=" + value;
}

TEST(DataCheck, ReportsWhatItFoundInEveryTable) {
    CheckFixture f;
    const check::CheckReport report = f.check();
    EXPECT_EQ(report.problems, 0);
    EXPECT_EQ(report.text, "Data directory (alias Tolm): " + uchet::utf8Of(f.dir.path()) +
                               "\n"
                               "Volum.dbf and Tarif.DBF: product volumes 2, tariffs 1\n"
                               "ПЭТ-12 (TableUchet), 41272011.dbf: 2 records, the last of 15.06.2011 08:01\n"
                               "Линия 1 (TableUchet1), 47052011.dbf: 0 records\n"
                               "The board finds and reads everything it needs.\n");
}

TEST(DataCheck, NamesEachProblemUnderItsTable) {
    struct Case {
        const char* what;
        std::function<void(const fixture::TempDir&)> damage;
        const char* expected;  // in the report, with the table's own message
    };
    const Case cases[] = {
        {"missing line table", [](const auto& d) { std::filesystem::remove(d / "47052011.dbf"); },
         "Линия 1 (TableUchet1), 47052011.dbf: NOT READ\n  Table does not exist.\n  File: "},
        {"line table without COUNT",
         [](const auto& d) {
             fixture::writeLineTable(d / "41272011.dbf", {{kToday, "08:00", "7", ""}}, false);
         },
         "ПЭТ-12 (TableUchet), 41272011.dbf: NOT READ\n  TableUchet: Field 'COUNT' not found\n"},
        {"missing tariffs", [](const auto& d) { std::filesystem::remove(d / "Tarif.DBF"); },
         "Volum.dbf and Tarif.DBF (product volumes 2, tariffs 0 read before the error): NOT READ\n"
         "  Table does not exist.\n"},
    };
    for (const auto& c : cases) {
        CheckFixture f;
        c.damage(f.dir);
        const check::CheckReport report = f.check();
        EXPECT_EQ(report.problems, 1) << c.what;
        EXPECT_NE(report.text.find(c.expected), std::string::npos) << c.what << "\n" << report.text;
        EXPECT_TRUE(report.text.ends_with("1 problem found.\n")) << report.text;
    }
}

// The settings file comes first, as the board reads it first; a value the board would stop at
// is a problem like a table that cannot be read.
TEST(DataCheck, ReportsTheBoardsSettingsFile) {
    struct Case {
        const char* what;
        bool configurationDirectory;
        std::optional<std::string> contents;  // of uchet.ini; nullopt: no file
        std::string expected;                 // the report's first lines; FILE stands for uchet.ini's path
        int problems;
    };
    const Case cases[] = {
        {"no configuration directory", false, std::nullopt,
         "Board settings (uchet.ini): no configuration directory (neither XDG_CONFIG_HOME nor HOME is set), "
         "the defaults: quiet-warning=true\nData directory",
         0},
        {"no file", true, std::nullopt, "Board settings (uchet.ini): none at FILE, the defaults: quiet-warning=true\n",
         0},
        {"a value it takes", true, "false", "Board settings (uchet.ini): FILE: quiet-warning=false\n", 0},
        {"a misspelt value", true, "flase",
         "Board settings (uchet.ini): NOT READ\n  Unknown value of a setting.\n  File: FILE\n"
         "  Setting: [board] quiet-warning=flase\nData directory (alias Tolm): ",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckFixture f;
        const std::filesystem::path file = f.dir / "config" / "uchet.ini";
        if (c.contents) {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << *c.contents << "\n";
        }
        const check::CheckReport report = f.check(
            check::SettingsFile{c.configurationDirectory ? std::optional(file) : std::nullopt, readQuietWarning});
        std::string expected = c.expected;
        if (const auto at = expected.find("FILE"); at != std::string::npos)
            expected.replace(at, 4, uchet::utf8Of(file));
        EXPECT_TRUE(report.text.starts_with(expected)) << report.text;
        EXPECT_EQ(report.problems, c.problems) << report.text;
        EXPECT_TRUE(report.text.ends_with(c.problems == 0 ? "The board finds and reads everything it needs.\n"
                                                          : "1 problem found.\n"))
            << report.text;
    }
}

TEST(DataCheck, SaysWhetherTheAliasIsDefinedAndWhereItPoints) {
    fixture::TempDir config("check-config");
    const auto aliasFile = config / "aliases.ini";
    uchet::FixedClock clock(at(2011, 6, 15, 12, 0, 0, 0));
    const engine::DataSettings settings{std::nullopt, std::vector<std::filesystem::path>{aliasFile}};

    EXPECT_EQ(check::findDataDirectory(settings).state, check::DataDirectory::State::Undefined);

    std::ofstream(aliasFile) << "[Tolm]\npath=" << uchet::utf8Of(config / "missing") << "\n";
    const check::DataDirectory unusable = check::findDataDirectory(settings);
    EXPECT_EQ(unusable.state, check::DataDirectory::State::Unusable);
    EXPECT_TRUE(unusable.message.starts_with("Alias directory does not exist.")) << unusable.message;

    std::ofstream(aliasFile) << "[Tolm]\npath=" << uchet::utf8Of(config.path()) << "\n";
    const check::DataDirectory found = check::findDataDirectory(settings);
    EXPECT_EQ(found.state, check::DataDirectory::State::Found);
    EXPECT_EQ(found.directory, uchet::utf8Of(config.path()));

    // With the alias undefined the check stops there: every table would say the same.
    engine::PassEngine passEngine(clock, {std::nullopt, std::vector<std::filesystem::path>{}});
    const check::CheckReport report = check::checkData(passEngine);
    EXPECT_EQ(report.problems, 1);
    EXPECT_TRUE(report.text.starts_with("Data directory (alias Tolm): NOT READ\n  Alias is not defined.\n"))
        << report.text;

    // ...and counts a problem of the settings file with it.
    std::ofstream(config / "uchet.ini") << "flase\n";
    const check::CheckReport both =
        check::checkData(passEngine, check::SettingsFile{config / "uchet.ini", readQuietWarning});
    EXPECT_EQ(both.problems, 2);
    EXPECT_TRUE(both.text.ends_with("2 problems found.\n")) << both.text;
}

}  // namespace
