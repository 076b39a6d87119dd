#pragma once

#include <filesystem>
#include <functional>

#include "dbf/table_file.h"

namespace history {

// Reads the yearly table at `path` for a statement, which must come from one whole table.
//
// `read` reads the records [0, recordCount) of the table it is given, each time into a result
// of its own, keeping the one before; `agree` tells whether its last two results are the same.
//
// A read is taken at once when the file stayed exactly as it was from the open to the end of
// the read and had not been written just before (the file system's clock moves in ticks: a
// write within the tick of the open leaves the file's times as they were). When the table only
// grew the way the live logger grows one (records appended, the count raised, the layout as it
// was), or was written just before and shows no change since, the same records are read again
// from the same open file: appended records are not among them, and the read is taken when both
// results agree and the table still shows no other change. A read that saw anything else (the file rewritten in place
// by a restore or a share that syncs by rewriting, or replaced under its name) is thrown away and the table read once
// more; if it changes again, the table is refused: "Table changed while it was read."
//
// A table holding fewer whole records than its header counts is refused (a copy that stopped,
// a full disk, a cut backup): a statement would show the missing days as days without output.
// An error of `read` (dbf::Error: a damaged record) stands when the table did not change under
// it, or when the read once more of the growing table finds the same.
void readWholeTable(const std::filesystem::path& path, const std::function<void(const dbf::TableFile&)>& read,
                    const std::function<bool()>& agree);

}  // namespace history
