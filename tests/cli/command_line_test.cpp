#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/now_option.h"
#include "cli/switch_option.h"
#include "cli/whole_number.h"

namespace {

// A program with one option of each kind, as the programs declare theirs.
struct Fixture {
    // These stand before commandLine because it writes parsed values into them, so they must
    // outlive it. An optional tells an option that was not given from one given with an empty
    // value.
    std::optional<std::string> data;
    std::optional<uchet::LocalDateTime> now;
    bool quiet = false;
    std::vector<std::string> hosts;
    cli::CommandLine commandLine{"prog", "prog [--data DIR]", "Does things.\n", "Exit status:\n  0.\n"};

    // Help and version are not declared here; CommandLine brings them itself, as the tests below
    // show.
    Fixture() {
        commandLine.option("--data", "DIR", "read from DIR", data);
        cli::addNowOption(commandLine, now);
        commandLine.flag("-q,--quiet", "say nothing", quiet);
        commandLine.repeatableOption("--host", "NAME", "also NAME", hosts);
    }
};

std::string refusal(const std::vector<std::string>& arguments) {
    Fixture f;
    try {
        f.commandLine.parse(arguments);
    } catch (const cli::UsageError& e) {
        return e.what();
    }
    return "(taken)";
}

TEST(CommandLine, TakesValuesInBothFormsAndTheLastOfTwo) {
    Fixture f;
    // The separate form sets "/a" and the later "=" form replaces it with "/b". The time is a
    // single argument although it contains a space.
    EXPECT_EQ(f.commandLine.parse({"--data", "/a", "-q", "--now", "2026-12-31 23:59:59.999", "--data=/b"}),
              cli::Request::Run);
    EXPECT_EQ(f.data, "/b");
    EXPECT_TRUE(f.quiet);
    EXPECT_EQ(f.now, (uchet::LocalDateTime{{2026, 12, 31}, {23, 59, 59, 999}}));
    EXPECT_TRUE(f.hosts.empty());
}

TEST(CommandLine, ARepeatableOptionTakesEachValueInOrder) {
    Fixture f;
    EXPECT_EQ(f.commandLine.parse({"--host", "b.example", "-q", "--host=a.example", "--host", "b.example"}),
              cli::Request::Run);
    EXPECT_EQ(f.hosts, (std::vector<std::string>{"b.example", "a.example", "b.example"}));
    EXPECT_EQ(refusal({"--host", "a", "stray"}), "unexpected argument 'stray'");
    EXPECT_EQ(refusal({"--host"}), "--host needs a value");
}

TEST(CommandLine, HelpAndVersionWinWhereverTheyStand) {
    struct Case {
        std::vector<std::string> arguments;
        cli::Request request;
    };
    const Case cases[] = {
        {{"--help"}, cli::Request::Help},
        {{"-h"}, cli::Request::Help},
        {{"--version"}, cli::Request::Version},
        {{"--bogus", "--help"}, cli::Request::Help},
        {{"--now", "garbage", "--version"}, cli::Request::Version},
        {{"--", "--help"}, cli::Request::Run},  // after "--" it is an argument (refused below)
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.request == cli::Request::Run) {
            EXPECT_THROW(f.commandLine.parse(c.arguments), cli::UsageError);
        } else {
            EXPECT_EQ(f.commandLine.parse(c.arguments), c.request) << c.arguments.front();
        }
    }
}

TEST(CommandLine, RefusesWithOneLineNamingTheFault) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--data", "/d", "stray"}, "unexpected argument 'stray'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--data"}, "--data needs a value"},
        {{"--now", "2026-02-29 12:00:00"},
         "--now: '2026-02-29 12:00:00' is not a local time of the form YYYY-MM-DD HH:MM:SS[.mmm]"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.arguments), c.reason) << c.arguments.front();

    Fixture f;
    EXPECT_EQ(f.commandLine.refusal("unknown option '--bogus'"), "prog: unknown option '--bogus' (see prog --help)");
}

TEST(CommandLine, HelpListsEveryOptionAndVersionNamesTheProgram) {
    Fixture f;
    const std::string help = f.commandLine.helpText();
    EXPECT_TRUE(help.starts_with("Usage: prog [--data DIR]\n\nDoes things.\n\nOptions:\n")) << help;
    // The leading newline in each text demands that the option starts its own line, and the blanks
    // after it that the description stands apart.
    for (const char* line : {"\n  --data DIR  ", "\n  --now TIME  ", "\n  -q, --quiet ", "\n  -h, --help  ",
                             "\n  --version   ", "\nExit status:\n  0.\n"}) {
        EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
    }
    // Measures each line up to its newline. The first, "Usage: prog [--data DIR]", runs from 0 to
    // 24, so the next starts at 25; 79 characters still fit an 80-column terminal.
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    // Compared by its beginning, so a new version number does not break the test.
    EXPECT_TRUE(f.commandLine.versionText().starts_with("prog (uchet) ")) << f.commandLine.versionText();
}

}  // namespace

namespace {

TEST(Switch, TakesTheUsualWordsForOnAndOffAndNothingElse) {
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {
        {"true", true},
        {"TRUE", true},
        {"yes", true},
        {"On", true},
        {"1", true},
        {"false", false},
        {"No", false},
        {"off", false},
        {"0", false},
        {"", std::nullopt},
        {"flase", std::nullopt},
        {"truee", std::nullopt},
        {" true", std::nullopt},
        {"2", std::nullopt},
        {"да", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::readSwitch(c.text), c.value) << '"' << c.text << '"';
}

TEST(Switch, TheQuietWarningOptionTakesASwitchOrSaysWhatItTakes) {
    std::optional<bool> quietWarning;
    cli::CommandLine commandLine("prog", "prog", "Does things.\n");
    cli::addQuietWarningOption(commandLine, quietWarning);
    commandLine.parse({"--quiet-warning=false"});
    // An empty optional does not equal false, so this also proves that the option was set.
    EXPECT_EQ(quietWarning, false);
    try {
        commandLine.parse({"--quiet-warning", "maybe"});
        // Without this line a parse that accepts "maybe" would skip the handler and the test would
        // pass.
        ADD_FAILURE() << "taken";
    } catch (const cli::UsageError& e) {
        EXPECT_STREQ(e.what(), "--quiet-warning takes true or false (also yes/no, on/off, 1/0), not 'maybe'");
    }
}

// The ends of a range and just past them, and every form of text that is not a plain number.
TEST(WholeNumber, TakesOnlyTheWholeTextWithinTheRange) {
    const struct {
        const char* text;
        std::optional<int> read;
    } cases[] = {
        {"100", 100},
        {"512", 512},
        {"0100", 100},
        {"99", std::nullopt},
        {"513", std::nullopt},
        {"", std::nullopt},
        {" 200", std::nullopt},
        {"200 ", std::nullopt},
        {"+200", std::nullopt},
        {"200x", std::nullopt},
        {"2e2", std::nullopt},
        {"2,0", std::nullopt},
        {"0x100", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(cli::readWholeNumber<int>(c.text, 100, 512), c.read) << c.text;

    EXPECT_EQ(cli::readWholeNumber<int>("-0", 0, 23), 0);
    EXPECT_EQ(cli::readWholeNumber<int>("-1", 0, 23), std::nullopt);
    EXPECT_EQ(cli::readWholeNumber<unsigned>("-0"), std::nullopt) << "no sign where the number has none";
    EXPECT_EQ(cli::readWholeNumber<unsigned short>("65535"), 65535);
    EXPECT_EQ(cli::readWholeNumber<unsigned short>("65536"), std::nullopt);
}

// Any 64-bit number written out in decimal reads back as itself.
TEST(WholeNumber, ReadsBackEveryNumberItsDecimalTextNames) {
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 10000; ++i) {
        // The shift varies the length of the numbers: without it nearly all would have 19 or 20
        // digits, whereas a shift of 60 leaves 0 to 15. Each shift comes up about 156 times in
        // 10000 rounds.
        const std::uint64_t value = random() >> (i % 64);
        ASSERT_EQ(cli::readWholeNumber<std::uint64_t>(std::to_string(value)), value);
    }
    // The largest 64-bit number and the one after it, an edge that random values would hardly ever
    // hit.
    EXPECT_EQ(cli::readWholeNumber<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(cli::readWholeNumber<std::uint64_t>("18446744073709551616"), std::nullopt);
}

}  // namespace
