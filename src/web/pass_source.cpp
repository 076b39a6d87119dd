#include "web/pass_source.h"

#include <chrono>

#include "core/env.h"
#include "core/minute_of_day.h"
#include "core/path_text.h"
#include "core/shown_text.h"
#include "engine/pass_engine.h"
#include "engine/pass_journal.h"
#include "web/program_name.h"

namespace web {
namespace {

class RecordingLabels final : public stats::LabelSink {
public:
    explicit RecordingLabels(Labels& labels) : labels_(labels) {}
    void setLabelText(std::string_view name, std::string_view text) override {
        labels_.emplace_back(std::string(name), std::string(text));
    }

private:
    Labels& labels_;
};

// The environment's local clock, or one stopped at an instant for a pass judged then.
class PassClock final : public uchet::Clock {
public:
    explicit PassClock(uchet::Env& env) : env_(env) {}
    uchet::LocalDateTime now() override { return stoppedAt_ ? *stoppedAt_ : env_.localNow(); }
    void stopAt(std::optional<uchet::LocalDateTime> instant) { stoppedAt_ = instant; }

private:
    uchet::Env& env_;
    std::optional<uchet::LocalDateTime> stoppedAt_;
};

double unixSecondsOf(uchet::Env::WallTime instant) {
    return std::chrono::duration<double>(instant.time_since_epoch()).count();
}

}  // namespace

struct PassSource::Parts {
    Parts(uchet::Env& machine, std::optional<std::string> dataDirectory)
        : env(machine),
          clock(machine),
          engine(clock, engine::DataSettings{dataDirectory ? std::optional<std::filesystem::path>(
                                                                 uchet::pathFromUtf8(*dataDirectory))
                                                           : std::nullopt,
                                             std::nullopt}) {}
    void write(const uchet::LocalDateTime& at, const std::vector<uchet::JournalEntry>& entries) const {
        for (const uchet::JournalEntry& entry : entries) journal(uchet::journalLine(kProgramName, at, entry));
    }

    uchet::Env& env;
    PassClock clock;
    engine::PassEngine engine;
    JournalWriter journal;
    WindowTexts journalWindow;
    engine::PassJournal passJournal{engine::PassJournal::Errors::OnChange};
};

PassSource::PassSource(uchet::Env& env, std::optional<std::string> dataDirectory)
    : parts_(new Parts(env, std::move(dataDirectory))) {}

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

PassSnapshot PassSource::run(const WindowTexts& window) {
    parts_->engine.setWindowTexts(window.first, window.second);
    const auto started = parts_->env.steadyNow();
    Labels written;
    RecordingLabels labels(written);
    const engine::PassResult pass = parts_->engine.runPass(labels);
    const double duration = std::chrono::duration<double>(parts_->env.steadyNow() - started).count();
    PassSnapshot result = snapshotOf(pass, window.first, window.second, std::move(written));
    result.durationSeconds = duration;
    result.finishedUnixSeconds = unixSecondsOf(parts_->env.wallNow());
    if (const engine::LoadResult& load = parts_->engine.lastLoad(); !load.ok) {
        result.referenceTablesError = uchet::shownText(load.message, uchet::LineBreaks::Kept);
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

std::optional<PassSnapshot> PassSource::runAtLastWindowEnd(const WindowTexts& window) {
    const int to = uchet::minuteOfDay(window.second);
    if (uchet::minuteOfDay(window.first) < 0 || to < 0) return std::nullopt;
    const uchet::LocalDateTime now = parts_->env.localNow();
    // The window's last minute today, or yesterday's while today's has not passed yet; an
    // overnight window ends in the morning, so the same holds.
    const uchet::CalendarDate day = uchet::minuteOfDay(now.time) > to ? now.date : now.date.addDays(-1);
    const uchet::LocalDateTime end{day, uchet::TimeOfDay{to / 60, to % 60, 0, 0}};

    parts_->engine.setWindowTexts(window.first, window.second);
    Labels written;
    RecordingLabels labels(written);
    parts_->clock.stopAt(end);
    const engine::PassResult pass = parts_->engine.runPass(labels);
    parts_->clock.stopAt(std::nullopt);
    if (parts_->journal && window == parts_->journalWindow) {
        if (pass.reload) parts_->write(now, parts_->passJournal.afterLoadAgain(*pass.reload));
        parts_->write(pass.instant, parts_->passJournal.afterWindowEnd(pass, parts_->engine.windowTexts()));
    }
    return snapshotOf(pass, window.first, window.second, std::move(written));
}

}  // namespace web
