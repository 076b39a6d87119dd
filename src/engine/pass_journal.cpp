#include "engine/pass_journal.h"

#include <string>

#include "stats/bottling_lines.h"

namespace engine {
namespace {

constexpr std::size_t kRememberedErrors = 16;

}  // namespace

void PassJournal::addError(std::vector<uchet::JournalEntry>& entries, const std::string& message) {
    if (errors_ == Errors::OnChange) {
        // A repeat is dropped only from the journal; the callers still count it as a failure.
        if (written_.contains(message)) return;
        // Messages that change every time (a record number in them) are each written; the set
        // only has to outlast the usual one or two.
        if (written_.size() >= kRememberedErrors) written_.clear();
        written_.insert(message);
    }
    entries.push_back({uchet::Priority::Error, message});
}

std::vector<uchet::JournalEntry> PassJournal::afterStartUpLoad(const LoadResult& load) {
    if (load.ok) return {};
    std::vector<uchet::JournalEntry> entries;
    addError(entries, load.message);
    ++failures_;
    return entries;
}

std::vector<uchet::JournalEntry> PassJournal::afterLoadAgain(const LoadResult& load) {
    if (load.ok) {
        // A service says a change once: when only the loading failed, that it works now is
        // all there is to say.
        if (errors_ == Errors::OnChange && passFailures_ == 0) {
            failures_ = 0;
            written_.clear();
        }
        return {{uchet::Priority::Info, "Volum.dbf and Tarif.DBF are loaded now"}};
    }
    std::vector<uchet::JournalEntry> entries;
    addError(entries, load.message);
    return entries;
}

void PassJournal::addUncounted(std::vector<uchet::JournalEntry>& entries, const PassResult& result) {
    for (std::size_t i = 0; i < uncounted_.size(); ++i) {
        const std::optional<TableCounts>& counts = result.tableCounts[i];
        if (!counts) continue;  // not read: the line keeps its standing
        if (counts->whole <= std::uint64_t{counts->counted} + 1) {
            uncounted_[i].reset();
            continue;
        }
        if (uncounted_[i] == counts->file) continue;
        uncounted_[i] = counts->file;
        entries.push_back({uchet::Priority::Warning,
                           std::string(stats::lineSpecs()[i].LineCaption) + ": " + counts->file.string() + " holds " +
                               std::to_string(counts->whole) + " whole records, its header counts " +
                               std::to_string(counts->counted) + "; the board reads the " +
                               std::to_string(counts->counted) + " counted, the history refuses the table"});
    }
}

std::vector<uchet::JournalEntry> PassJournal::afterPass(const PassResult& result,
                                                        const stats::WindowTextSource& texts) {
    std::vector<uchet::JournalEntry> entries;
    bool good = result.ok();
    if (result.reload) {
        entries = afterLoadAgain(*result.reload);
        good = good && result.reload->ok;
    }
    if (!result.ok()) {
        addError(entries, result.message);
        ++passFailures_;
    }

    if (!good) {
        ++failures_;
    } else if (failures_ > 0) {
        entries.push_back({uchet::Priority::Info, "The pass ran without error again, after " +
                                                      std::to_string(failures_) +
                                                      (failures_ == 1 ? " error" : " errors")});
        failures_ = 0;
        written_.clear();
    }
    if (good) passFailures_ = 0;
    for (uchet::JournalEntry& entry : quietLines_.afterPass(result, texts.fromText(), texts.toText()))
        entries.push_back(std::move(entry));
    for (uchet::JournalEntry& entry : clockAheadLines_.afterPass(result)) entries.push_back(std::move(entry));
    addUncounted(entries, result);
    return entries;
}

std::vector<uchet::JournalEntry> PassJournal::afterWindowEnd(const PassResult& result,
                                                             const stats::WindowTextSource& texts) {
    return quietLines_.afterPass(result, texts.fromText(), texts.toText());
}

}  // namespace engine
