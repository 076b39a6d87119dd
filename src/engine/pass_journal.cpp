#include "engine/pass_journal.h"

#include <string>

namespace engine {

std::vector<uchet::JournalEntry> PassJournal::afterStartUpLoad(const LoadResult& load) {
    if (load.ok) return {};
    ++failures_;
    return {{uchet::Priority::Error, load.message}};
}

std::vector<uchet::JournalEntry> PassJournal::afterLoadAgain(const LoadResult& load) {
    if (load.ok) return {{uchet::Priority::Info, "Volum.dbf and Tarif.DBF are loaded now"}};
    return {{uchet::Priority::Error, load.message}};
}

std::vector<uchet::JournalEntry> PassJournal::afterPass(const PassResult& result, const stats::WindowTexts& texts) {
    std::vector<uchet::JournalEntry> entries;
    bool good = result.ok();
    if (result.reload) {
        entries = afterLoadAgain(*result.reload);
        good = good && result.reload->ok;
    }
    if (!result.ok()) entries.push_back({uchet::Priority::Error, result.message});

    if (!good) {
        ++failures_;
    } else if (failures_ > 0) {
        entries.push_back({uchet::Priority::Info, "The pass ran without error again, after " +
                                                      std::to_string(failures_) +
                                                      (failures_ == 1 ? " error" : " errors")});
        failures_ = 0;
    }
    for (uchet::JournalEntry& entry : quietLines_.afterPass(result, texts.fromText(), texts.toText()))
        entries.push_back(std::move(entry));
    return entries;
}

}  // namespace engine
