#include <gtest/gtest.h>

#include <string>

#include "check/board_command_line.h"

namespace {

// Each board's words land where its help says them: the menu sentence closes the opening
// paragraph, its paragraphs follow after one blank line, the exit statuses come after the
// options under their heading; both boards read the same options and refuse the same lines.
TEST(BoardCommandLine, PutsThePlatformsWordsInTheSharedHelpAndReadsTheSharedOptions) {
    const check::BoardHelp help{"context menu (MENU).\n", "PARAGRAPHS.\n", "  STATUS.\n"};
    check::BoardOptions options;
    cli::CommandLine commandLine = check::boardCommandLine(options, help);
    const std::string text = commandLine.helpText();
    EXPECT_TRUE(text.starts_with("Usage: uchet [--quiet-warning BOOL] [--check | --data-directory]\n\n")) << text;
    EXPECT_NE(text.find("packs per hour. The\ncontext menu (MENU).\n\nPARAGRAPHS.\n\nOptions:\n"), std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("\nExit status:\n  STATUS.\n")) << text;
    for (const char* option : {"\n  --check ", "\n  --data-directory ", "\n  --quiet-warning BOOL "})
        EXPECT_NE(text.find(option), std::string::npos) << option << "\n" << text;

    EXPECT_EQ(commandLine.parse({"--quiet-warning", "no", "--check"}), cli::Request::Run);
    EXPECT_EQ(options.quietWarning, false);
    EXPECT_TRUE(options.reading.check);
    EXPECT_NO_THROW(check::checkBoardOptions(options));
    options.reading.dataDirectory = true;
    EXPECT_THROW(check::checkBoardOptions(options), cli::UsageError);
}

}  // namespace
