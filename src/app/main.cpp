// uchet: the production wall-board of the two bottling lines.

#include <QApplication>

#include "core/clock.h"
#include "ui/icon.h"
#include "ui/monitor.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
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
