// Windows' own hostile names and files: its devices (in every folder: NUL, CON, COM1, ...), the
// device namespace, a directory, and a table that another program holds without sharing it.
// A pass must refuse each with words that name it, never open a device, and never block the
// logger that writes the table.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/path_text.h"
#include "dbf/error.h"
#include "dbf/read_only_file.h"
#include "dbf/session.h"
#include "dbf/table_file.h"
#include "dbfwrite/dbf_writer.h"
#include "fixture_tables.h"

namespace {

TEST(WindowsHostileFiles, DevicesAreRefusedByTheirNamesAndNeverOpened) {
    fixture::TempDir dir("windows-devices");
    for (const std::string name : {"NUL", "con", "Nul.dbf", "COM1", "lpt9.txt", "CONIN$"}) {
        const dbf::ReadOnlyFile file = dbf::ReadOnlyFile::open(dir.path() / name);
        EXPECT_FALSE(file.isOpen()) << name;
        EXPECT_EQ(file.problem(), dbf::OpenProblem::NotRegular) << name;
        EXPECT_EQ(file.reason(), "It is not a regular file (it is a device of Windows).") << name;
    }
    for (const std::string path : {"NUL", "CON", "\\\\.\\COM1", "\\\\.\\pipe\\uchet-test"}) {
        const auto problem = dbf::directoryProblem(uchet::pathFromUtf8(path));
        ASSERT_TRUE(problem) << path;
        EXPECT_EQ(problem->problem, dbf::OpenProblem::NotRegular) << path;
        dbf::Session session(std::vector<std::filesystem::path>{});
        session.setAliasDirectory("data", uchet::pathFromUtf8(path));
        try {
            session.resolveAlias("data");
            ADD_FAILURE() << path << " was taken for a data directory";
        } catch (const dbf::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Data path is not a directory.\nPath: " + uchet::utf8Of(uchet::pathFromUtf8(path)) +
                          "\nIt is a device of Windows.");
        }
    }
}

TEST(WindowsHostileFiles, ADirectoryUnderATablesNameIsNamedAsOne) {
    fixture::TempDir dir("windows-directory");
    std::filesystem::create_directory(dir.path() / "41272026.dbf");
    const dbf::ReadOnlyFile file = dbf::ReadOnlyFile::open(dir.path() / "41272026.dbf");
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.reason(), "It is not a regular file (it is a directory).");
}

// The logger PC's writer holds the table without sharing: one error naming the file, and the
// next open (the next pass) reads it again once the writer lets go.
TEST(WindowsHostileFiles, ATableHeldWithoutSharingIsOneClearErrorUntilItIsLetGo) {
    fixture::TempDir dir("windows-exclusive");
    const std::filesystem::path table = dir.path() / "41272026.dbf";
    dbfwrite::writeFile(table, std::string(64, 'x'));
    const HANDLE held = CreateFileW(table.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        dbf::TableFile file(table);
        ADD_FAILURE() << "a table held without sharing was opened";
    } catch (const dbf::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open table file.\nFile: " + uchet::utf8Of(table) +
                      "\nAnother program holds it open without sharing it for reading; the next pass tries again.");
    }
    CloseHandle(held);
    const dbf::ReadOnlyFile again = dbf::ReadOnlyFile::open(table);
    EXPECT_TRUE(again.isOpen());
    EXPECT_EQ(again.size(), 64u);
}

// A pass's open never blocks the writer: it may append, and remove the table (the name goes at
// once where Windows has POSIX deletes, else when the pass lets go), while the pass reads on.
TEST(WindowsHostileFiles, AnOpenTableLetsTheLoggerAppendAndRemoveIt) {
    fixture::TempDir dir("windows-sharing");
    const std::filesystem::path table = dir.path() / "41272026.dbf";
    dbfwrite::writeFile(table, "old bytes");
    const dbf::ReadOnlyFile open = dbf::ReadOnlyFile::open(table);
    ASSERT_TRUE(open.isOpen());
    const HANDLE writer = CreateFileW(table.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_TRUE(DeleteFileW(table.c_str())) << "error " << GetLastError();
    char bytes[9] = {};
    EXPECT_EQ(open.readAt(0, bytes, sizeof bytes), 9);
    EXPECT_EQ(std::string(bytes, sizeof bytes), "old bytes") << "the open file is read as it was";
}

}  // namespace
