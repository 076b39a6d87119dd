// Resolving the alias through the alias files.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "core/path_text.h"
#include "dbf_fixture.h"

namespace dbftest {
namespace {

class AliasTest : public TableTest {
protected:
    std::filesystem::path ini(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(AliasTest, TheFirstFileThatDefinesTheAliasWins) {
    std::filesystem::create_directories(dir_ / "data" / "a");
    std::filesystem::create_directories(dir_ / "data" / "b");
    const auto user =
        ini("user/aliases.ini", "\xEF\xBB\xBF; board data\r\n[Other]\npath=/nowhere\n\n[ tolm ]\r\n PATH = \"" +
                                    uchet::utf8Of(dir_ / "data" / "a") + "\"\r\n");
    const auto system = ini("etc/aliases.ini", "[Tolm]\npath=" + uchet::utf8Of(dir_ / "data" / "b") + "\n");
    const auto absent = dir_ / "absent.ini";

    EXPECT_EQ(dbf::Session({absent, user, system}).resolveAlias("Tolm"), dir_ / "data" / "a");
    EXPECT_EQ(dbf::Session({system, user}).resolveAlias("Tolm"), dir_ / "data" / "b");
    // A relative path is taken from the alias file's directory.
    const auto relative = ini("rel/aliases.ini", "[Tolm]\npath=../data/b\n");
    EXPECT_EQ(dbf::Session({relative}).resolveAlias("Tolm"), dir_ / "rel" / "../data/b");
    // The program's own setting comes first.
    dbf::Session overridden({user});
    overridden.setAliasDirectory("Tolm", dir_ / "data" / "b");
    EXPECT_EQ(overridden.resolveAlias("Tolm"), dir_ / "data" / "b");
}

TEST_F(AliasTest, UndefinedAliasesAndMissingDirectoriesNameWhatWasTried) {
    const auto empty = ini("empty.ini", "[Tolm]\n");
    const auto gone = ini("gone.ini", "[Tolm]\npath=" + uchet::utf8Of(dir_ / "gone") + "\n");
    const auto absent = dir_ / "absent.ini";
    EXPECT_EQ(errorOf([&] {
                  dbf::Session({absent, empty}).resolveAlias("Tolm");
              }),
              "Alias is not defined.\nAlias: Tolm\nLooked in: " + uchet::utf8Of(absent) +
                  "\nLooked in: " + uchet::utf8Of(empty));
    EXPECT_EQ(errorOf([&] { dbf::Session({gone}).resolveAlias("Tolm"); }),
              "Alias directory does not exist.\nAlias: Tolm\nPath: " + uchet::utf8Of(dir_ / "gone") +
                  "\nDefined in: " + uchet::utf8Of(gone));
    const auto blank = ini("blank.ini", "[Tolm]\npath=\n");
    EXPECT_EQ(errorOf([&] { dbf::Session({blank}).resolveAlias("Tolm"); }),
              "Alias path is empty.\nAlias: Tolm\nDefined in: " + uchet::utf8Of(blank));
    // Tabs are blanks; any other control character in a line read is an error naming the line.
    std::filesystem::create_directories(dir_ / "data");
    const auto tabbed = ini("tabbed.ini", "[Tolm]\n\tpath =\t" + uchet::utf8Of(dir_ / "data") + "\t\n");
    EXPECT_EQ(dbf::Session({tabbed}).resolveAlias("Tolm"), dir_ / "data");
    const auto escaped = ini("escaped.ini", "; board\n[Tolm\x1b]\npath=" + uchet::utf8Of(dir_ / "data") + "\n");
    EXPECT_EQ(errorOf([&] { dbf::Session({escaped}).resolveAlias("Tolm"); }),
              "Alias file holds a control character.\nFile: " + uchet::utf8Of(escaped) + "\nLine 2: byte 0x1B");
    dbf::Session overridden(std::vector<std::filesystem::path>{});
    overridden.setAliasDirectory("Tolm", dir_ / "gone");
    EXPECT_EQ(errorOf([&] { overridden.resolveAlias("Tolm"); }),
              "Data directory does not exist.\nPath: " + uchet::utf8Of(dir_ / "gone"));
    // A directory given in place of the alias is named as given, not as the alias.
    const auto file = ini("plain-file", "");
    overridden.setAliasDirectory("Tolm", file);
    EXPECT_EQ(errorOf([&] { overridden.resolveAlias("Tolm"); }),
              "Data path is not a directory.\nPath: " + uchet::utf8Of(file) + "\nIt is a regular file.");

    // A table on an unresolvable alias fails at its first touch of the file.
    dbf::Session nothing({absent});
    dbf::Table t("TableUchet", nothing);
    t.setDatabaseName("Tolm");
    t.setTableName("41272026.dbf");
    EXPECT_EQ(errorOf([&] { t.open(); }), "Alias is not defined.\nAlias: Tolm\nLooked in: " + uchet::utf8Of(absent));
}

#ifndef _WIN32
// Puts an environment variable back as it was when the test ends.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_)
            setenv(name_, value_->c_str(), 1);
        else
            unsetenv(name_);
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST_F(AliasTest, DefaultFilesFollowTheEnvironment) {
    // Both are saved before the first setenv, and their destructors run even if the test leaves
    // early.
    const SavedVariable xdg("XDG_CONFIG_HOME"), home("HOME");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(dbf::Session::defaultAliasFiles(),
              (std::vector<std::filesystem::path>{"/cfg/uchet/aliases.ini", "/etc/uchet/aliases.ini"}));
    // An empty XDG_CONFIG_HOME counts as unset, so the user's file is looked for under .config in
    // HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", "/home/op", 1);
    EXPECT_EQ(dbf::Session::defaultAliasFiles(),
              (std::vector<std::filesystem::path>{"/home/op/.config/uchet/aliases.ini", "/etc/uchet/aliases.ini"}));
}
#endif

}  // namespace
}  // namespace dbftest
