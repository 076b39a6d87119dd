// uchet: the production wall-board of the two bottling lines.

#include <QApplication>

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "check/board_command_line.h"
#include "check/board_reading.h"
#include "check/board_settings.h"
#include "app/instance_lock.h"
#include "app/service_notifier.h"
#include "app/stop_signals.h"
#include "cli/command_line.h"
#include "core/clock.h"
#include "core/journal.h"
#include "engine/pass_engine.h"
#include "ui/icon.h"
#include "ui/monitor.h"
#include "ui/startup.h"

namespace {

constexpr int kExitAlreadyRuns = 1;

constexpr check::BoardHelp kHelp{
    "context menu (right click) refreshes at once, sets the shift window or ends the program.\n",
    "The alias is a section [Tolm] with path=DIR in $XDG_CONFIG_HOME/uchet/aliases.ini (by\n"
    "default ~/.config/uchet/aliases.ini) or else in /etc/uchet/aliases.ini (for every user).\n"
    "\n"
    "While the figures are not live the title in the header says so, in red, instead of\n"
    "«Система учета выработки линий розлива»: «ПЭТ-12: нет данных с 14:32» for a line whose\n"
    "table has had no record for more than 5 minutes inside the shift window (outside the\n"
    "daily pause), and «Нет связи с данными с 14:32» (the last good pass) after a failed\n"
    "pass; the title comes back by itself at the first pass that finds records again or\n"
    "succeeds. To keep the title as it always was, set quiet-warning=false in the section\n"
    "[board] of $XDG_CONFIG_HOME/uchet/uchet.ini (by default ~/.config/uchet/uchet.ini), or\n"
    "give --quiet-warning false, which goes before the file.\n"
    "\n"
    "Errors and notes also go to standard error, one line each with a journal priority\n"
    "(<3> error, <4> warning, <6> note). SIGTERM, SIGINT and SIGHUP end the board as «Выход»\n"
    "does. Under systemd with WatchdogSec= it sends the watchdog keep-alive.\n",
    "  0 when the board was closed or stopped by a signal, or --check found everything; 1 when\n"
    "  a board already runs on this display for this user, when --check found a problem or the\n"
    "  alias names a directory that is not there; 3 when --data-directory finds no alias file\n"
    "  defining Tolm; 2 for a bad command line or a settings file the board cannot take (the\n"
    "  message names the file and the setting).\n"};

// --check and --data-directory print on stdout, a failure's message on stderr.
int reportData(const check::BoardOptions& options) {
    return check::reportBoardReading(options.reading, [](const std::string& text, bool error) {
        std::fputs(text.c_str(), error ? stderr : stdout);
    });
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void writeToStderr(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    // Before Qt is started: --help, --version and --check need no display.
    check::BoardOptions options;
    if (const auto status = check::boardCommandLine(options, kHelp).settle(argc, argv, [&options] {
            check::checkBoardOptions(options);
        }))
        return *status;
    if (options.reading.asked()) return reportData(options);

    // A setting the board cannot take stops it here, as a bad command line does: taking a
    // misspelt value for either answer would hide the mistake.
    check::BoardSettings settings;
    try {
        settings = check::readBoardSettings(check::userSettingsFile());
    } catch (const check::SettingsError& error) {
        writeToStderr(
            uchet::journalLine(ui::kProgramName, uchet::SystemClock().now(), {uchet::Priority::Error, error.what()}));
        return cli::kExitUsage;
    }
    if (options.quietWarning) settings.quietWarning = *options.quietWarning;

    // Before any window: a second board on the same display would cover the first.
    std::string display = environment("DISPLAY");
    if (display.empty()) display = environment("WAYLAND_DISPLAY");
    const app::InstanceLock lock(environment("XDG_RUNTIME_DIR"), display);
    if (lock.state() == app::InstanceLock::State::Taken) {
        std::fprintf(stderr, "uchet: the board already runs on display %s for this user (lock %s)\n", display.c_str(),
                     lock.path().c_str());
        return kExitAlreadyRuns;
    }
    if (lock.state() == app::InstanceLock::State::NoRuntimeDirectory)
        std::fputs("uchet: warning: XDG_RUNTIME_DIR is not set; a second board would not be refused\n", stderr);

    QApplication application(argc, argv);
    QApplication::setApplicationName(ui::kProgramName);
    QApplication::setWindowIcon(ui::boardIcon());

    // A stop signal closes what is open, as «Выход» closes the board: also a start-up error
    // box still waiting for its OK.
    app::StopSignals stopSignals;
    ui::Board board;
    QObject::connect(&stopSignals, &app::StopSignals::stopRequested, [&board] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        if (board.formUchet) board.formUchet->NExitClick();
    });

    // Ready before the start-up loading: a start-up error box waits for the operator as long
    // as it takes, and its own event loop sends the keep-alive meanwhile.
    app::ServiceNotifier service;
    for (const std::string& warning : service.warnings()) {
        writeToStderr(
            uchet::journalLine(ui::kProgramName, uchet::SystemClock().now(), {uchet::Priority::Warning, warning}));
    }
    service.ready();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&service] { service.stopping(); });

    uchet::SystemClock clock;
    board = ui::startUp(clock, engine::DataSettings{}, ui::showStartUpError, writeToStderr);
    board.formUchet->setQuietWarning(settings.quietWarning);
    if (stopSignals.requested()) {
        service.stopping();
        return 0;
    }

    board.formUchet->centreOnScreen();
    board.formUchet->show();
    // Closing the monitor window ("Выход", a stop signal or any other close request) ends the
    // loop; the dialog, then the window, are destroyed as `board` goes. Nothing is saved.
    return QApplication::exec();
}
