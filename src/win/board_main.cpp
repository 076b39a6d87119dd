// uchet.exe: the production wall-board of the two bottling lines, on Windows.

#include <windows.h>

#include <optional>
#include <string>

#include "check/board_command_line.h"
#include "check/board_reading.h"
#include "check/board_settings.h"
#include "cli/command_line.h"
#include "core/clock.h"
#include "core/journal.h"
#include "core/path_text.h"
#include "engine/pass_engine.h"
#include "win/board_window.h"
#include "win/console_text.h"
#include "win/wide_text.h"
#include "win/windows_journal.h"

namespace {

constexpr int kExitAlreadyRuns = 1;
// One board per user session: "Local\" names live in the session's own namespace.
constexpr const wchar_t* kBoardMutex = L"Local\\uchet-board";

constexpr check::BoardHelp kHelp{
    "context menu (right click, or the menu key) refreshes at once, sets the shift window or\n"
    "ends the program.\n",
    "The alias is a section [Tolm] with path=DIR in %APPDATA%\\uchet\\aliases.ini or else in\n"
    "%ProgramData%\\uchet\\aliases.ini (for every user).\n"
    "\n"
    "While the figures are not live the title in the header says so, in red: «ПЭТ-12: нет\n"
    "данных с 14:32» for a line whose table has had no record for more than 5 minutes inside\n"
    "the shift window, «Нет связи с данными с 14:32» after a failed pass. To keep the title as\n"
    "it always was, set quiet-warning=false in the section [board] of\n"
    "%APPDATA%\\uchet\\uchet.ini, or give --quiet-warning false, which goes before the file.\n"
    "\n"
    "Errors are shown in a message box titled uchet (one at a time) while the board goes on,\n"
    "and written to the Application event log (source uchet), to the debugger's output and to\n"
    "standard error when there is one. «Выход» and the end of the Windows session end the\n"
    "board. --check and --data-directory print to the console they were started from, or show\n"
    "their text in a box when there is none.\n",
    "  0 when the board was closed or the session ended, or --check found everything; 1 when a\n"
    "  board already runs in this user's session, when --check found a problem or the alias\n"
    "  names a directory that is not there; 3 when --data-directory finds no alias file\n"
    "  defining Tolm; 2 for a bad command line or a settings file the board cannot take.\n"};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    win::attachParentConsole();
    check::BoardOptions options;
    std::optional<std::string> dumpTexts;
    cli::CommandLine commandLine = check::boardCommandLine(options, kHelp);
    commandLine.option("--dump-texts", "FILE",
                       "for tests: write what the board shows (its labels' texts, the dialog, the error box) "
                       "to FILE after every change",
                       dumpTexts);
    // The command line is read as UTF-16 (cli::programArguments), whatever the code page.
    if (const auto status = commandLine.settle(__argc, __argv, [&options] { check::checkBoardOptions(options); }))
        return *status;
    if (options.reading.asked()) return check::reportBoardReading(options.reading, win::tell);

    win::WindowsJournal journal(L"uchet");
    // A setting the board cannot take stops it here, as a bad command line does.
    check::BoardSettings settings;
    try {
        settings = check::readBoardSettings(check::userSettingsFile());
    } catch (const check::SettingsError& error) {
        const uchet::JournalEntry entry{uchet::Priority::Error, error.what()};
        journal.write(entry.priority, uchet::journalLine("uchet", uchet::SystemClock().now(), entry));
        win::tell(std::string("uchet: ") + error.what() + "\n", true);
        return cli::kExitUsage;
    }
    if (options.quietWarning) settings.quietWarning = *options.quietWarning;

    // Before any window: a second board in the same session would cover the first. The
    // mutex goes with the process however it ends.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kBoardMutex);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
        win::tell("uchet: the board already runs in this user's session\n", true);
        return kExitAlreadyRuns;
    }

    uchet::SystemClock clock;
    win::BoardSetup setup;
    setup.clock = &clock;
    setup.quietWarning = settings.quietWarning;
    setup.journal = [&journal](const uchet::JournalEntry& entry, const std::string& line) {
        journal.write(entry.priority, line);
    };
    if (dumpTexts) setup.dumpTexts = uchet::pathFromUtf8(*dumpTexts);
    const int status = win::runBoard(instance, std::move(setup));
    CloseHandle(mutex);
    return status;
}
