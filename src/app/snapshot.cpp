// uchet-snapshot: the board as a picture, without a display. Builds the real monitor window on
// Qt's offscreen platform, runs the start-up loading and one refresh pass over a data directory
// at a given instant, and writes the window as a PNG.
//
// Exit status: 0 when the picture is written and nothing failed, 1 when loading or the pass
// failed, 2 for a bad command line or a picture that cannot be written (see --help).

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/now_option.h"
#include "cli/switch_option.h"
#include "core/clock.h"
#include "stats/window_texts.h"
#include "ui/monitor.h"
#include "ui/startup.h"
#include "ui/times.h"

namespace {

// What the command line gave. An empty data or out means the option was absent, which checkOptions
// relies on; an unset optional lets main leave the default alone.
struct Options {
    std::string data;
    std::string out;
    std::optional<uchet::LocalDateTime> now;
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::optional<bool> quietWarning;
};

cli::CommandLine snapshotCommandLine(Options& options) {
    cli::CommandLine commandLine(
        "uchet-snapshot",
        "uchet-snapshot --data DIR [--now \"YYYY-MM-DD HH:MM:SS[.mmm]\"] [--from HH:MM] [--to HH:MM]\n"
        "       [--quiet-warning BOOL] --out FILE",
        "Draws the board as a picture, without a display: builds the real monitor window on Qt's\n"
        "offscreen platform, runs the start-up loading and one refresh pass over DIR, and writes\n"
        "the window as a PNG. The title says what the board's would after that pass: a line\n"
        "without records for more than 5 minutes of the shift window, or a failed pass (it reads\n"
        "no settings file; --quiet-warning false draws the title as it always was).\n",
        "Exit status:\n"
        "  0 when the picture is written and nothing failed, 1 when loading or the pass failed\n"
        "  (the message goes to stderr; the picture shows the board as the failure left it), 2 for\n"
        "  a bad command line or a picture that cannot be written.\n");
    auto required = [](const char* option, std::string& target) {
        return [option, &target](const std::string& value) {
            if (value.empty()) throw cli::UsageError(std::string(option) + " needs a value");
            target = value;
        };
    };
    commandLine.option("--data", "DIR", "read the four tables from DIR (required)", required("--data", options.data));
    cli::addNowOption(commandLine, options.now);
    commandLine.option("--from", "TEXT",
                       "the dialog's From text (default \"" + std::string(stats::kDefaultFromText) + "\")",
                       options.from);
    commandLine.option("--to", "TEXT", "the dialog's To text (default \"" + std::string(stats::kDefaultToText) + "\")",
                       options.to);
    cli::addQuietWarningOption(commandLine, options.quietWarning);
    commandLine.option("--out", "FILE", "write the PNG to FILE (required)", required("--out", options.out));
    return commandLine;
}

void checkOptions(const Options& options) {
    if (options.data.empty()) throw cli::UsageError("--data DIR is required");
    if (options.out.empty()) throw cli::UsageError("--out FILE is required");
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto status = snapshotCommandLine(options).settle(argc, argv, [&options] { checkOptions(options); }))
        return *status;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(ui::kProgramName);

    uchet::SystemClock systemClock;
    std::optional<uchet::FixedClock> fixedClock;
    if (options.now) fixedClock.emplace(*options.now);
    uchet::Clock& clock = fixedClock ? static_cast<uchet::Clock&>(*fixedClock) : systemClock;

    engine::DataSettings settings;
    settings.directory = options.data;

    bool failed = false;
    QString lastMessage;  // the same fault met by the loading and the pass is told once
    auto report = [&failed, &lastMessage](const QString& message) {
        if (message != lastMessage) std::fprintf(stderr, "uchet-snapshot: %s\n", message.toLocal8Bit().constData());
        lastMessage = message;
        failed = true;
    };
    ui::Board board = ui::startUp(clock, settings, report);
    board.formUchet->setQuietWarning(options.quietWarning.value_or(true));
    if (options.from) board.formTimes->EditFrom->setText(QString::fromStdString(*options.from));
    if (options.to) board.formTimes->EditTo->setText(QString::fromStdString(*options.to));
    if (const engine::PassResult result = board.formUchet->runPass(); !result.ok())
        report(QString::fromStdString(result.message));

    board.formUchet->show();
    QApplication::processEvents();
    if (!board.formUchet->grab().save(QString::fromStdString(options.out), "PNG")) {
        std::fprintf(stderr, "uchet-snapshot: cannot write %s\n", options.out.c_str());
        return 2;
    }
    return failed ? 1 : 0;
}
