#include "web/pass_source.h"

#include <chrono>

#include "core/clock.h"
#include "core/minute_of_day.h"
#include "core/shown_text.h"
#include "engine/clock_ahead.h"
#include "engine/pass_engine.h"
#include "engine/pass_journal.h"
#include "engine/quiet_lines.h"
#include "web/program_name.h"
#include "stats/bottling_lines.h"

namespace web {
namespace {

class RecordingLabels final : public stats::LabelSink {
public:
    explicit RecordingLabels(PassResult& result) : result_(result) {}
    void setLabelText(std::string_view name, std::string_view text) override {
        result_.labels.emplace_back(std::string(name), std::string(text));
    }

private:
    PassResult& result_;
};

// The minute a record's TIME stands for, as the quiet judgement reads it; nullopt for a text
// that is not a time of day.
std::optional<uchet::TimeOfDay> RecordTime(const std::string& text) {
    const int minute = uchet::recordMinuteOfDay(text);
    if (minute < 0) return std::nullopt;
    return uchet::TimeOfDay{minute / 60, minute % 60, 0, 0};
}

// The pass's figures in base units: litres, roubles, seconds, packs per hour.
LineFigures InBaseUnits(const stats::LineFigures& figures) {
    const stats::LineTotals& totals = figures.Totals;
    LineFigures converted;
    converted.packs = totals.Packs;
    converted.litres = totals.Decalitres * 10;
    converted.payableRoubles = totals.PayableSum;
    converted.workingSeconds = std::int64_t{totals.WorkMinutes} * 60;
    converted.idleSeconds = std::int64_t{totals.IdleMinutes} * 60;
    converted.lostProfitRoubles = totals.LostProfit;
    converted.currentPerHour = figures.Derived.CurrentPerHour;
    converted.minimumPerHour = figures.Derived.MinPerHour.value_or(0);
    converted.maximumPerHour = figures.Derived.MaxPerHour.value_or(0);
    converted.averagePerHour = static_cast<double>(figures.Derived.AveragePerHour.value_or(0));
    return converted;
}

double UnixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct PassSource::Parts {
    explicit Parts(std::optional<std::string> dataDirectory)
        : engine(clock, engine::DataSettings{dataDirectory ? std::optional<std::filesystem::path>(*dataDirectory)
                                                           : std::nullopt,
                                             std::nullopt}) {}
    void write(const uchet::LocalDateTime& at, const std::vector<uchet::JournalEntry>& entries) const {
        for (const uchet::JournalEntry& entry : entries) journal(uchet::journalLine(kProgramName, at, entry));
    }

    uchet::SystemClock clock;
    engine::PassEngine engine;
    JournalWriter journal;
    WindowTexts journalWindow;
    engine::PassJournal passJournal{engine::PassJournal::Errors::OnChange};
};

PassSource::PassSource(std::optional<std::string> dataDirectory) : parts_(new Parts(std::move(dataDirectory))) {}

PassSource::~PassSource() { delete parts_; }

void PassSource::setJournal(WindowTexts window, JournalWriter journal) {
    parts_->journalWindow = std::move(window);
    parts_->journal = std::move(journal);
}

std::string PassSource::loadReferenceLists() {
    const engine::LoadResult load = parts_->engine.loadReferenceLists();
    if (parts_->journal) parts_->write(parts_->clock.now(), parts_->passJournal.afterStartUpLoad(load));
    return load.ok ? std::string() : uchet::shownText(load.message, uchet::LineBreaks::Kept);
}

PassResult PassSource::run(const WindowTexts& window) {
    PassResult result;
    result.fromText = window.first;
    result.toText = window.second;
    parts_->engine.setWindowTexts(window.first, window.second);
    const auto started = std::chrono::steady_clock::now();
    RecordingLabels labels(result);
    const engine::PassResult pass = parts_->engine.runPass(labels);
    result.durationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.finishedUnixSeconds = UnixNow();
    result.instant = pass.instant;
    result.message = uchet::shownText(pass.message, uchet::LineBreaks::Kept);  // shown on pages and /healthz
    result.status = pass.status == engine::PassStatus::Ok           ? PassStatus::Ok
                    : pass.status == engine::PassStatus::DailyPause ? PassStatus::DailyPause
                                                                    : PassStatus::Failed;
    const auto& lines = stats::LineSpecs();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineState line{std::string(lines[i].LineCaption), std::nullopt, std::nullopt, engine::MinutesAhead(pass, i)};
        if (const auto& figures = pass.lines[i]) {
            line.figures = InBaseUnits(*figures);
            if (figures->Last) {
                if (const auto time = RecordTime(figures->Last->TimeText)) {
                    line.lastRecord = uchet::LocalDateTime{figures->Last->Date, *time};
                }
            }
        }
        result.lines.push_back(std::move(line));
    }
    result.failedLine = pass.failedLine;
    if (const engine::LoadResult& load = parts_->engine.lastLoad(); !load.ok) {
        result.referenceTablesError = uchet::shownText(load.message, uchet::LineBreaks::Kept);
    }
    result.quietness.resize(lines.size());
    if (const auto judgement = engine::JudgeQuiet(pass, window.first, window.second)) {
        result.windowOpen = judgement->windowOpen;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (const auto& line = judgement->lines[i]) result.quietness[i] = LineQuietness{line->quiet, line->minutes};
        }
    }
    if (parts_->journal && window == parts_->journalWindow) {
        parts_->write(pass.instant, parts_->passJournal.afterPass(pass, parts_->engine.windowTexts()));
    } else if (parts_->journal && pass.reload && pass.reload->ok) {
        // The tables are loaded once for every window: the note that they are loaded at last
        // is written whichever window's pass loaded them.
        parts_->write(pass.instant, parts_->passJournal.afterLoadAgain(*pass.reload));
    }
    return result;
}

}  // namespace web
