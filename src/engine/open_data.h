#pragma once

// The one way a front end opens the board's data: the alias (or a directory given in its
// place, --data) resolved to the data directory, and the reference lists read from Volum.dbf
// and Tarif.DBF, with how that went. The pass engine opens its data the same way.

#include <filesystem>
#include <optional>
#include <vector>

#include "dbf/session.h"
#include "dbf/table.h"
#include "engine/pass_result.h"
#include "refdata/reference_lists.h"

namespace engine {

// Where the tables are found.
struct DataSettings {
    // Used for the alias instead of the alias files (--data).
    std::optional<std::filesystem::path> directory;
    // The alias files looked in, in order; by default the user's, then the machine's.
    std::optional<std::vector<std::filesystem::path>> aliasFiles;
};

// A session whose alias stands for the settings' directory.
dbf::Session dataSession(const DataSettings& settings);

// The directory the alias stands for now; throws dbf::Error as a pass would.
std::filesystem::path dataDirectory(const DataSettings& settings);

// The start-up loading: Volum.dbf through `tableVolum`, then Tarif.DBF through `tableTarif`.
// Never throws; a failure keeps the whole rows read before it.
LoadResult readReferenceLists(dbf::Table& tableVolum, dbf::Table& tableTarif, refdata::ReferenceLists& lists);

// The data as the history and its reports read it.
struct OpenedData {
    // Not ok when the reference lists or the alias failed: the message as the board shows it.
    // A statement without its tariffs would be wrong, so the readers stop there.
    LoadResult load;
    std::filesystem::path directory;  // when ok
    refdata::ReferenceLists lists;
};

// The reference lists read now, then the alias resolved. Never throws.
OpenedData openData(const DataSettings& settings);

}  // namespace engine
