#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/formats.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "engine/open_data.h"
#include "engine/pass_result.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "stats/refresh_pass.h"
#include "stats/window_texts.h"

namespace engine {

// Everything one board's passes need, owned in one place: the alias and data directory, the
// four table components, the reference lists, the clock and the window texts. Engines share
// nothing, so several may run side by side in one process.
class PassEngine {
public:
    explicit PassEngine(uchet::Clock& clock, DataSettings settings = {});
    PassEngine(const PassEngine&) = delete;
    PassEngine& operator=(const PassEngine&) = delete;

    // The start-up loading: Volum.dbf through TableVolum, then Tarif.DBF through TableTarif.
    // Never throws; a failure keeps the rows read before it. While the last loading failed
    // (a share not mounted yet at boot), every pass first loads again; once a loading has
    // succeeded no pass repeats it.
    LoadResult loadReferenceLists();
    const LoadResult& lastLoad() const { return lastLoad_; }
    void clearReferenceLists();
    const refdata::ReferenceLists& referenceLists() const { return lists_; }
    // Lists made elsewhere (benchmarks, tests) in place of loading.
    void setReferenceLists(refdata::ReferenceLists lists) { lists_ = std::move(lists); }

    // The pass reads these texts; by default the dialog's initial ones. The source must outlive
    // the engine or be replaced first.
    void setWindowTexts(const stats::WindowTextSource& texts) { windowTexts_ = &texts; }
    void setWindowTexts(std::string fromText, std::string toText);
    const stats::WindowTextSource& windowTexts() const { return *windowTexts_; }

    // One refresh pass into the sink, after loading the reference tables again if the last
    // loading failed (PassResult::reload). Never throws: an error ends the pass as Failed.
    PassResult runPass(stats::LabelSink& labels);

    // The directory the alias stands for now; throws dbf::Error as a pass would.
    std::filesystem::path dataDirectory() const;

    // For tools that read the tables as the pass does (uchet --check): the clock, and the lines'
    // table components (TableUchet, TableUchet1...) in the order of stats::lineSpecs().
    uchet::Clock& clock() const { return clock_; }
    std::array<dbf::Table*, stats::kLineCount> lineTables();

private:
    uchet::Clock& clock_;
    dbf::Session session_;
    std::array<dbf::Table, stats::kLineCount> lineTables_;  // in the order of stats::lineSpecs()
    dbf::Table tableVolum_;
    dbf::Table tableTarif_;
    refdata::ReferenceLists lists_;
    LoadResult lastLoad_;
    stats::FixedWindowTexts fixedTexts_;
    const stats::WindowTextSource* windowTexts_ = &fixedTexts_;
};

}  // namespace engine
