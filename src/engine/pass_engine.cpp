#include "engine/pass_engine.h"

#include <exception>
#include <utility>

#include "core/data_alias.h"
#include "dbf/table_file.h"
#include "engine/latest_record.h"
#include "stats/bottling_lines.h"
#include "stats/line_table.h"

namespace engine {

namespace {

constexpr const char* kUnknownError = "Unknown error";

// The table's last record and counts as they are now, in the directory the pass used. A table
// that cannot be read again leaves the window's latest record as the one known: the pass's
// figures stand.
void readTableNow(const dbf::Table& table, std::optional<stats::LastRecord>& last, std::optional<TableCounts>& counts) {
    try {
        const dbf::TableFile file(table.resolveFile());
        counts = TableCounts{file.path(), file.headerRecordCount(), file.wholeRecords()};
        last = lastTableRecord(file);
    } catch (const std::exception&) {
        last.reset();
    }
}

// Each line's table component, named as its row of stats::lineSpecs() says.
template <std::size_t... Line>
std::array<dbf::Table, sizeof...(Line)> lineTableComponents(dbf::Session& session, std::index_sequence<Line...>) {
    return {dbf::Table(std::string(stats::lineSpecs()[Line].LineTable), session)...};
}

}  // namespace

PassEngine::PassEngine(uchet::Clock& clock, DataSettings settings)
    : clock_(clock),
      session_(dataSession(settings)),
      lineTables_(lineTableComponents(session_, std::make_index_sequence<stats::kLineCount>())),
      tableVolum_("TableVolum", session_),
      tableTarif_("TableTarif", session_),
      fixedTexts_(std::string(stats::kDefaultFromText), std::string(stats::kDefaultToText)) {
    for (dbf::Table& table : lineTables_) stats::setUpLineTable(table);
}

std::array<dbf::Table*, stats::kLineCount> PassEngine::lineTables() {
    std::array<dbf::Table*, stats::kLineCount> tables{};
    for (std::size_t i = 0; i < tables.size(); ++i) tables[i] = &lineTables_[i];
    return tables;
}

LoadResult PassEngine::loadReferenceLists() {
    lastLoad_ = readReferenceLists(tableVolum_, tableTarif_, lists_);
    return lastLoad_;
}

void PassEngine::clearReferenceLists() {
    // lastLoad_ stays as it was: after a successful loading, the next pass runs with empty lists
    // and loads nothing.
    lists_.volums.clear();
    lists_.tarifs.clear();
}

void PassEngine::setWindowTexts(std::string fromText, std::string toText) {
    fixedTexts_ = stats::FixedWindowTexts(std::move(fromText), std::move(toText));
    windowTexts_ = &fixedTexts_;
}

PassResult PassEngine::runPass(stats::LabelSink& labels) {
    PassResult result;
    if (!lastLoad_.ok) result.reload = loadReferenceLists();
    stats::PassRecord record;
    try {
        stats::TimerTimer({clock_, *windowTexts_, lists_, lineTables(), labels}, &record);
        result.status = record.paused ? PassStatus::DailyPause : PassStatus::Ok;
    } catch (const std::exception& error) {
        result.status = PassStatus::Failed;
        result.message = error.what();
    } catch (...) {
        result.status = PassStatus::Failed;
        result.message = kUnknownError;
    }
    result.instant = record.instant;
    result.lines = std::move(record.lines);
    for (std::size_t i = 0; i < lineTables_.size(); ++i)
        if (result.lines[i]) readTableNow(lineTables_[i], result.tableLast[i], result.tableCounts[i]);
    if (result.status == PassStatus::Failed) result.failedLine = record.lineInProgress;
    return result;
}

std::filesystem::path PassEngine::dataDirectory() const { return session_.resolveAlias(uchet::kDataAlias); }

}  // namespace engine
