#include "web/pass_source.h"

#include <chrono>

#include "core/clock.h"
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

double unixNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct PassSource::Parts {
    explicit Parts(std::optional<std::string> dataDirectory)
        : engine(clock, engine::DataSettings{dataDirectory ? std::optional<std::filesystem::path>(
                                                                 uchet::pathFromUtf8(*dataDirectory))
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

PassSnapshot PassSource::run(const WindowTexts& window) {
    parts_->engine.setWindowTexts(window.first, window.second);
    const auto started = std::chrono::steady_clock::now();
    Labels written;
    RecordingLabels labels(written);
    const engine::PassResult pass = parts_->engine.runPass(labels);
    const double duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    PassSnapshot result = snapshotOf(pass, window.first, window.second, std::move(written));
    result.durationSeconds = duration;
    result.finishedUnixSeconds = unixNow();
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

}  // namespace web
