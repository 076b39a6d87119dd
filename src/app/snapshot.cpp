// uchet-snapshot: the board as a picture, without a display. Builds the real monitor window on
// Qt's offscreen platform, runs the start-up loading and one refresh pass over a data directory
// at a given instant, and writes the window as a PNG.
//
//   uchet-snapshot --data DIR [--now "YYYY-MM-DD HH:MM:SS[.mmm]"] [--from HH:MM] [--to HH:MM] --out FILE
//
// Exit status: 0 when the picture is written and nothing failed, 1 when loading or the pass
// failed (the message goes to stderr; the picture shows the board as the failure left it),
// 2 for a usage error or a picture that cannot be written.

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "ui/monitor.h"
#include "ui/startup.h"
#include "ui/times.h"

namespace {

constexpr const char* kUsage =
    "usage: uchet-snapshot --data DIR [--now \"YYYY-MM-DD HH:MM:SS[.mmm]\"] [--from HH:MM] [--to HH:MM] --out FILE\n";

struct Options {
    std::string data;
    std::string out;
    std::optional<uchet::LocalDateTime> now;
    std::optional<std::string> from;
    std::optional<std::string> to;
};

// "YYYY-MM-DD HH:MM:SS", optionally with ".mmm" milliseconds.
std::optional<uchet::LocalDateTime> parseInstant(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6)
        return std::nullopt;
    const std::string_view rest = std::string_view(text).substr(static_cast<std::size_t>(consumed));
    if (!rest.empty()) {
        if (rest.size() != 4 || rest[0] != '.') return std::nullopt;
        for (char c : rest.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            millisecond = millisecond * 10 + (c - '0');
        }
    }
    if (!uchet::CalendarDate::isValid(year, month, day) ||
        !uchet::TimeOfDay::isValid(hour, minute, second, millisecond))
        return std::nullopt;
    return uchet::LocalDateTime{{year, month, day}, {hour, minute, second, millisecond}};
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        if (flag == "--data") options.data = value;
        else if (flag == "--out") options.out = value;
        else if (flag == "--from") options.from = value;
        else if (flag == "--to") options.to = value;
        else if (flag == "--now") {
            options.now = parseInstant(value);
            if (!options.now) {
                std::fprintf(stderr, "uchet-snapshot: --now wants \"YYYY-MM-DD HH:MM:SS[.mmm]\", not \"%s\"\n", value.c_str());
                return std::nullopt;
            }
        } else return std::nullopt;
    }
    if (options.data.empty() || options.out.empty()) return std::nullopt;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(ui::kProgramName);

    uchet::SystemClock systemClock;
    std::optional<uchet::FixedClock> fixedClock;
    if (options->now) fixedClock.emplace(*options->now);
    uchet::Clock& clock = fixedClock ? static_cast<uchet::Clock&>(*fixedClock) : systemClock;

    engine::DataSettings settings;
    settings.directory = options->data;

    bool failed = false;
    auto report = [&failed](const QString& message) {
        std::fprintf(stderr, "uchet-snapshot: %s\n", message.toLocal8Bit().constData());
        failed = true;
    };
    ui::Board board = ui::startUp(clock, settings, report);
    if (options->from) board.formTimes->EditFrom->setText(QString::fromStdString(*options->from));
    if (options->to) board.formTimes->EditTo->setText(QString::fromStdString(*options->to));
    if (const engine::PassResult result = board.formUchet->runPass(); !result.ok())
        report(QString::fromStdString(result.message));

    board.formUchet->show();
    QApplication::processEvents();
    if (!board.formUchet->grab().save(QString::fromStdString(options->out), "PNG")) {
        std::fprintf(stderr, "uchet-snapshot: cannot write %s\n", options->out.c_str());
        return 2;
    }
    return failed ? 1 : 0;
}
