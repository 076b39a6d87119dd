// The board's own settings file, ~/.config/uchet/uchet.ini: where it is, what it may say, and
// that a value the board cannot take is refused with the file and the setting named.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "check/board_settings.h"
#include "fixture_tables.h"

namespace {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Not copied: the name must outlive the object, as the string literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(BoardSettings, TheFileIsTheUsersOwnUnderTheXdgConfigDirectory) {
    const struct {
        const char* xdg;
        const char* home;
        std::optional<std::string> file;
    } cases[] = {
        {"/etc/xdg-user", "/home/op", "/etc/xdg-user/uchet/uchet.ini"},
        {"relative/dir", "/home/op", "/home/op/.config/uchet/uchet.ini"},  // not absolute: ignored
        {nullptr, "/home/op", "/home/op/.config/uchet/uchet.ini"},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(no XDG_CONFIG_HOME)");
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        const auto file = check::userSettingsFile();
        EXPECT_EQ(file ? std::optional<std::string>(file->string()) : std::nullopt, c.file);
    }
}

TEST(BoardSettings, QuietWarningIsOnUnlessTheFileSwitchesItOff) {
    const struct {
        const char* what;
        std::optional<std::string> contents;  // nullopt: no file
        bool quietWarning;
    } cases[] = {
        {"no file", std::nullopt, true},
        {"empty file", "", true},
        {"off", "[board]\nquiet-warning=false\n", false},
        {"off, other spellings", "; the hall's board\n[Board]\n  Quiet-Warning = \"No\"\r\n", false},
        {"on", "[board]\nquiet-warning=on\n", true},
        {"in another section", "[web]\nquiet-warning=false\n", true},
        {"the first definition counts", "[board]\nquiet-warning=0\nquiet-warning=1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::TempDir dir("board-settings");
        const std::filesystem::path file = dir / "uchet.ini";
        if (c.contents) std::ofstream(file) << *c.contents;
        EXPECT_EQ(check::readBoardSettings(file).quietWarning, c.quietWarning);
    }
    EXPECT_TRUE(check::readBoardSettings(std::nullopt).quietWarning);
}

TEST(BoardSettings, AFileOrValueItCannotTakeIsRefusedNamingIt) {
    fixture::TempDir dir("board-settings");
    const std::filesystem::path file = dir / "uchet.ini";
    const auto refusal = [&]() -> std::string {
        try {
            check::readBoardSettings(file);
        } catch (const check::SettingsError& error) {
            return error.what();
        }
        return "(taken)";
    };
    for (const char* value : {"flase", "", "true false", "2"}) {
        SCOPED_TRACE(value);
        std::ofstream(file) << "[board]\nquiet-warning=" << value << "\n";
        EXPECT_EQ(refusal(), "Unknown value of a setting.\nFile: " + file.string() +
                                 "\nSetting: [board] quiet-warning=" + value +
                                 "\nIt takes true or false (also yes/no, on/off, 1/0).");
    }
    std::ofstream(file) << "[board]\nquiet-warning=false" << '\0' << "\n";
    EXPECT_EQ(refusal(), "Settings file holds a control character.\nFile: " + file.string() + "\nLine 2: byte 0x00");
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_EQ(refusal(),
              "Cannot open settings file.\nFile: " + file.string() + "\nIt is not a regular file (it is a FIFO).");
}

}  // namespace
