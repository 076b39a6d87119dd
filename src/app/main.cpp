// uchet: the production wall-board of the two bottling lines.

#include <QApplication>

#include "cli/command_line.h"
#include "core/clock.h"
#include "ui/icon.h"
#include "ui/monitor.h"
#include "ui/startup.h"

namespace {

cli::CommandLine boardCommandLine() {
    return cli::CommandLine(
        "uchet", "uchet [--help | --version]",
        "The production wall-board of the bottling lines ПЭТ-12 and Линия 1: one borderless window\n"
        "of 800 x 527 pixels that every minute reads the lines' per-minute counter records from the\n"
        "yearly dBASE tables in the directory of the alias Tolm, and shows the shift window's packs,\n"
        "decalitres, sum payable, working and idle time, lost profit and packs per hour. The\n"
        "context menu (right click) refreshes at once, sets the shift window or ends the program.\n"
        "\n"
        "The alias is a section [Tolm] with path=DIR in $XDG_CONFIG_HOME/uchet/aliases.ini (by\n"
        "default ~/.config/uchet/aliases.ini) or else in /etc/uchet/aliases.ini (for every user).\n",
        "Exit status:\n"
        "  0 when the board was closed, 2 for a bad command line.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Before Qt is started: --help and --version need no display.
    if (const auto status = boardCommandLine().settle(argc, argv)) return *status;

    QApplication application(argc, argv);
    QApplication::setApplicationName(ui::kProgramName);
    QApplication::setWindowIcon(ui::boardIcon());

    uchet::SystemClock clock;
    ui::Board board = ui::startUp(clock, engine::DataSettings{});

    board.formUchet->centreOnScreen();
    board.formUchet->show();
    // Closing the monitor window ("Выход" or any other close request) ends the loop; the
    // dialog, then the window, are destroyed as `board` goes. Nothing is saved.
    return QApplication::exec();
}
