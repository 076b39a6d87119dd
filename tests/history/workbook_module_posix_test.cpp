// The workbook writer as a module loaded when a workbook is asked for (Linux): found beside the
// program and in the installed private directory, nowhere else; without it a workbook is refused
// with the reason while every other form is written as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/path_text.h"
#include "fixture_tables.h"
#include "history/workbook_build.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

// A day's tables, and a copy of uchet-report laid out as `layout` places the writer:
// "" none, "beside" next to the program, "installed" in <prefix>/lib/<multiarch>/uchet, "other
// build" beside it but of another build (one digit of its build's digest changed).
struct CopiedProgram {
    fixture::TempDir dir{"uchet-workbook-module"};
    fs::path program;

    explicit CopiedProgram(const std::string& layout) {
        fs::create_directories(dir / "data");
        fixture::writeVolums(dir / "data" / "Volum.dbf", {});
        fixture::writeTarifs(dir / "data" / "Tarif.DBF", {});
        for (const char* table : {"41272026.dbf", "47052026.dbf"})
            fixture::writeLineTable(dir / "data" / table, {{{2026, 6, 15}, "10:00", "11", "1"}});
        fs::create_directories(dir / "bin");
        program = dir / "bin" / "uchet-report";
        fs::copy_file(UCHET_REPORT_FILE, program);
        if (layout == "beside") fs::copy_file(UCHET_WORKBOOK_FILE, dir / "bin" / "uchet-workbook.so");
        if (layout == "other build") {
            std::string module = test_support::fileText(UCHET_WORKBOOK_FILE);
            const std::size_t at = module.find(kWorkbookBuild);
            if (at == std::string::npos) throw std::runtime_error("the module holds no build digest");
            char& digit = module[at + std::string_view(kWorkbookBuild).size() - 1];
            digit = digit == '0' ? '1' : '0';
            std::ofstream(dir / "bin" / "uchet-workbook.so", std::ios::binary) << module;
        }
        if (layout == "installed") {
            const fs::path installed = dir / "bin" / UCHET_WORKBOOK_DIRECTORY;
            fs::create_directories(installed);
            fs::copy_file(UCHET_WORKBOOK_FILE, installed / "uchet-workbook.so");
        }
    }

    test_support::Outcome report(const std::string& format) const {
        return test_support::runProgram(uchet::utf8Of(program),
                                        {"--data", uchet::utf8Of(dir / "data"), "--from-date", "2026-06-15",
                                         "--to-date", "2026-06-15", "--now", "2026-06-16 12:00:00.000", "--format",
                                         format, "--output", uchet::utf8Of(dir / ("report." + format))});
    }
    bool wrote(const std::string& format) const { return fs::exists(dir / ("report." + format)); }
};

TEST(WorkbookModule, FoundBesideTheProgramOrInItsInstalledDirectory) {
    for (const char* layout : {"beside", "installed"}) {
        SCOPED_TRACE(layout);
        const CopiedProgram copy(layout);
        const test_support::Outcome made = copy.report("xlsx");
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(test_support::fileText(copy.dir / "report.xlsx").substr(0, 4), "PK\x03\x04");
    }
}

TEST(WorkbookModule, OneOfAnotherBuildIsRefused) {
    const CopiedProgram copy("other build");
    const test_support::Outcome refused = copy.report("xlsx");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the workbook writer is of another build than this program"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(copy.wrote("xlsx"));
}

TEST(WorkbookModule, MissingItRefusesTheWorkbookAndWritesEveryOtherForm) {
    const CopiedProgram copy("");
    const test_support::Outcome refused = copy.report("xlsx");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("cannot write the workbook: the workbook writer uchet-workbook.so is not installed ("),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find(uchet::utf8Of(copy.dir / "bin" / "uchet-workbook.so")), std::string::npos)
        << "names where it looked: " << refused.err;
    EXPECT_FALSE(copy.wrote("xlsx"));
    for (const char* format : {"json", "csv", "text"}) {
        const test_support::Outcome made = copy.report(format);
        EXPECT_EQ(made.status, 0) << format << ": " << made.err;
        EXPECT_TRUE(copy.wrote(format)) << format;
    }
}

}  // namespace
