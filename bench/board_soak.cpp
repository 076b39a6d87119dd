// The board left running for a long stretch: its own minute timer, sped up, drives the passes
// while a test clock moves one minute per pass and the simulated logger appends each minute
// before the pass that shows it, across the turn of a year. Reports the resident size as the
// passes go; the figures must come without errors and the memory must stay flat.
//
//   board_soak [passes]      (default 10000; runs offscreen)
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/clock.h"
#include "logger/minute.h"
#include "logger/reference_tables.h"
#include "logger/simulation.h"
#include "ui/monitor.h"
#include "ui/startup.h"

namespace {

// KiB as MiB with one decimal, rounded down: "27.6" under any locale (QApplication sets the
// environment's, whose printf would write "27,6").
std::string mib(long kib) {
    const long tenths = (kib < 0 ? -kib : kib) * 10 / 1024;
    return (kib < 0 ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Resident and peak resident size in KiB, from the kernel's account of this process.
struct Memory {
    long rssKiB = -1;
    long peakKiB = -1;
};

Memory memoryNow() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) m.rssKiB = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) m.peakKiB = std::atol(line.c_str() + 6);
    }
    return m;
}

// The offscreen platform says at every error box that it cannot size windows; that is no news.
QtMessageHandler previousHandler = nullptr;
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains("propagateSizeHints")) return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

class SteppedClock final : public uchet::Clock {
public:
    explicit SteppedClock(logger::MinuteIndex minute) { set(minute); }
    uchet::LocalDateTime now() override { return now_; }
    void set(logger::MinuteIndex minute) {
        now_ = logger::dateTimeOf(minute);
        now_.time.second = 30;  // half-way through the minute whose record has just been written
    }

private:
    uchet::LocalDateTime now_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(quietOffscreenNotes);
    const long passes = argc > 1 ? std::atol(argv[1]) : 10000;
    if (passes < 1) {
        std::fprintf(stderr, "usage: board_soak [passes]\n");
        return 2;
    }

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("uchet-board-soak-" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // A day of history, then one minute per pass from 28 December on.
    const logger::MinuteIndex start = uchet::CalendarDate{2026, 12, 28}.dayNumber() * logger::kMinutesPerDay;
    logger::Simulation lines(dir, 1);
    logger::writeDemoReferenceTables(dir, logger::dateOf(start));
    for (logger::MinuteIndex m = start - logger::kMinutesPerDay; m <= start; ++m) lines.writeMinute(m);

    SteppedClock clock(start);
    ui::Board board = ui::startUp(clock, engine::DataSettings{dir, {}}, [](const QString& message) {
        std::fprintf(stderr, "board_soak: start-up error: %s\n", qPrintable(message));
        std::exit(1);
    });
    ui::TFormUchet& form = *board.formUchet;
    form.show();

    long done = 0, errors = 0;
    logger::MinuteIndex minute = start;
    Memory atTenth{};
    QString firstError;
    // Connected after the window's own handler, so this runs right after each pass.
    QObject::connect(form.timer(), &QTimer::timeout, &form, [&] {
        ++done;
        if (QMessageBox* box = form.errorBox()) {
            if (errors++ == 0) firstError = box->text();
            box->done(0);
        }
        if (done == passes / 10) atTenth = memoryNow();
        if (done % (passes >= 10 ? passes / 10 : 1) == 0 || done == passes) {
            const Memory m = memoryNow();
            std::printf("board_soak: %6ld passes, clock %s, RSS %6s MiB, peak %6s MiB\n", done,
                        logger::instantText(minute).c_str(), mib(m.rssKiB).c_str(), mib(m.peakKiB).c_str());
            std::fflush(stdout);
        }
        if (done >= passes) {
            QApplication::quit();
            return;
        }
        lines.writeMinute(++minute);
        clock.set(minute);
    });
    form.timer()->setInterval(0);
    const Memory before = memoryNow();
    app.exec();
    const Memory after = memoryNow();

    std::printf(
        "board_soak: %ld passes over %s .. %s; RSS before %s MiB, after %ld passes %s MiB, "
        "after %ld passes %s MiB, peak %s MiB; %ld error boxes\n",
        done, logger::instantText(start).c_str(), logger::instantText(minute).c_str(), mib(before.rssKiB).c_str(),
        passes / 10, mib(atTenth.rssKiB).c_str(), done, mib(after.rssKiB).c_str(), mib(after.peakKiB).c_str(), errors);
    if (errors) std::printf("board_soak: first error: %s\n", qPrintable(firstError));
    board = ui::Board();
    std::filesystem::remove_all(dir);

    // Flat: what the board holds after a tenth of the run may grow by a few MiB at most (the
    // tables themselves grow by about half a MiB over 10,000 minutes).
    const long growthKiB = after.rssKiB - atTenth.rssKiB;
    if (errors || growthKiB > 8 * 1024) {
        std::printf("board_soak: FAILED (%ld errors, RSS grew %s MiB)\n", errors, mib(growthKiB).c_str());
        return 1;
    }
    return 0;
}
