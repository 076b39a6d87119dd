#include "engine/board_passes.h"

#include "core/journal.h"

namespace engine {

BoardPasses::BoardPasses(std::string program, uchet::Clock& clock, DataSettings settings)
    : program_(std::move(program)), engine_(clock, std::move(settings)) {
    try {
        staleFigures_.started(clock.now());
    } catch (...) {
        // a clock that fails fails the first pass too, which says so
    }
}

uchet::LocalDateTime BoardPasses::journalNow() const {
    try {
        return engine_.clock().now();
    } catch (...) {
        return {};  // a clock that fails fails the first pass too, which says so
    }
}

void BoardPasses::write(const uchet::LocalDateTime& at, const std::vector<uchet::JournalEntry>& entries) {
    if (!journal_) return;
    for (const uchet::JournalEntry& entry : entries) journal_(entry, uchet::journalLine(program_, at, entry));
}

LoadResult BoardPasses::startUpLoad() {
    const LoadResult loaded = engine_.loadReferenceLists();
    write(journalNow(), passJournal_.afterStartUpLoad(loaded));
    return loaded;
}

bool BoardPasses::loadAgainDuringStartUp() {
    if (engine_.lastLoad().ok) return false;
    const LoadResult loaded = engine_.loadReferenceLists();
    if (!loaded.ok) return false;
    write(journalNow(), passJournal_.afterLoadAgain(loaded));
    return true;
}

PassResult BoardPasses::runPass(stats::LabelSink& labels) {
    PassResult result = engine_.runPass(labels);
    write(result.instant, passJournal_.afterPass(result, engine_.windowTexts()));
    notices_ = staleFigures_.afterPass(result, passJournal_.quietLines(), passJournal_.clockAheadLines());
    return result;
}

std::optional<std::string> BoardPasses::errorShown(const PassResult& result) {
    if (!result.ok()) return result.message;
    if (result.reload && !result.reload->ok) return result.reload->message;
    return std::nullopt;
}

}  // namespace engine
