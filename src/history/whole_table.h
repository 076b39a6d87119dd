#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "core/env.h"
#include "dbf/table_file.h"

namespace history {

// A table changed less than this before its read is taken only once it has stayed quiet this
// long (a copy that pauses between its writes for less is caught).
inline constexpr std::chrono::seconds kQuietTable{2};
// The bound of all the attempts of one read of a table together.
inline constexpr std::chrono::seconds kAllAttempts{10};

// Reads the yearly table at `path` for a statement, which must come from one whole table.
//
// `read` reads the records [0, recordCount) of the table it is given, each time into a result
// of its own, keeping the one before; `agree` tells whether its last two results are the same.
// `env` gives the steady clock the waits are measured on and the sleeps between attempts.
//
// Whether the table is quiet is judged by the file's own times between looks at it, never by
// this machine's clock (on a share they are the file server's, whose clock may disagree):
// - A read is taken at once when the file stayed exactly as it was from the open to the end of
//   the read and its times show it had been left alone for kQuietTable before (its access
//   time, moved on by a read after the last change, that far after that change).
// - Otherwise the table is watched until it has stayed as it was for kQuietTable, then its
//   records are read again from the same open file and taken when both reads agree.
// - When all that changed is records appended and the count raised over them (the live logger),
//   the same records are read again from the same open file at once: appended records are not
//   among them, and the read is taken when both results agree.
// - Anything else (the file rewritten in place by a restore, a copy or a share that syncs by
//   rewriting, or replaced under its name) throws the read away; the table is opened again
//   after a short back-off, and refused when no attempt is taken within kAllAttempts: "Table
//   changed while it was read."
//
// A quiet table holding fewer whole records than its header counts is refused (a copy that
// stopped, a full disk, a cut backup): a statement would show the missing days as days without
// output. One record more is the live logger between writing a record and counting it: read
// again after a back-off, and refused when it is still there; more than one is refused at once.
// Both refusals name the header's count and the whole records. An error of `read` (dbf::Error: a
// damaged record) stands when the table did not change under it, or when a read again of the
// growing table finds the same.
void readWholeTable(const std::filesystem::path& path, const std::function<void(const dbf::TableFile&)>& read,
                    const std::function<bool()>& agree, uchet::Env& env = uchet::systemEnv());

}  // namespace history
