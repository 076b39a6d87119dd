// uchet-board-probe DIR "YYYY-MM-DD HH:MM:SS" OUT.png: the board as a user's session starts it
// (QApplication takes the C library's locale from the environment), one pass over DIR at that
// instant, then the texts of the labels the pass writes, in the order it writes them, as
// "name<TAB>text" lines, and the window drawn into OUT.png. The first two lines, "#LC_NUMERIC"
// and "#decimal_point", say which locale the process ran under, so that a test comparing locales
// can tell that the locale really took effect. Two more "#" lines give the title as drawn,
// "#LabelMainText" (its lines joined by " / ") and "#LabelMainText.ink" (#rrggbb).

#include <QApplication>
#include <QPixmap>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/instant_text.h"
#include "engine/pass_engine.h"
#include "stats/bottling_lines.h"
#include "stats/refresh_pass.h"
#include "ui/board_label.h"
#include "ui/monitor.h"
#include "ui/startup.h"

namespace {

void printLabel(const ui::TFormUchet& form, std::string_view name) {
    const QString text = form.labelText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    std::printf("%.*s\t%s\n", static_cast<int>(name.size()), name.data(), text.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<uchet::LocalDateTime> now = argc == 4 ? uchet::readInstant(argv[2]) : std::nullopt;
    if (!now) {
        std::fputs("usage: uchet-board-probe DIR \"YYYY-MM-DD HH:MM:SS\" OUT.png\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    std::printf("#LC_NUMERIC\t%s\n#decimal_point\t%s\n", std::setlocale(LC_NUMERIC, nullptr),
                std::localeconv()->decimal_point);

    uchet::FixedClock clock(*now);
    engine::DataSettings settings;
    settings.directory = argv[1];
    settings.aliasFiles.emplace();
    bool failed = false;
    auto report = [&failed](const QString& message) {
        std::fprintf(stderr, "uchet-board-probe: %s\n", message.toUtf8().constData());
        failed = true;
    };
    ui::Board board = ui::startUp(clock, settings, report);
    if (const engine::PassResult result = board.formUchet->runPass(); !result.ok())
        report(QString::fromStdString(result.message));

    printLabel(*board.formUchet, stats::kLabelDate);
    printLabel(*board.formUchet, stats::kLabelTime);
    for (const stats::LineSpec& line : stats::lineSpecs())
        for (const std::string_view label : line.FigureLabels) printLabel(*board.formUchet, label);

    const ui::BoardLabel* title = board.formUchet->label(ui::kTitleLabel);
    std::printf("#%s\t%s\n#%s.ink\t%s\n", ui::kTitleLabel, title->lines().join(" / ").toUtf8().constData(),
                ui::kTitleLabel, title->ink().name().toUtf8().constData());

    board.formUchet->show();
    QApplication::processEvents();
    if (!board.formUchet->grab().save(QString::fromUtf8(argv[3]), "PNG")) {
        std::fprintf(stderr, "uchet-board-probe: cannot write %s\n", argv[3]);
        return 2;
    }
    return failed ? 1 : 0;
}
