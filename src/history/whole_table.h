#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "dbf/table_file.h"

namespace history {

// Reads the yearly table at `path` for a statement, which must come from one whole table.
//
// `read` reads the records [0, recordCount) of the table it is given, keeps what it takes from
// them where it alone sees it, and returns a digest of the bytes it read; `digest` reads the
// same records again and digests them the same way. A read is taken when the file stayed the
// same from its open to its end, or only grew the way the live logger grows a table (records
// appended, the count raised) with the records read still as they were read. A read that saw
// anything else (the file rewritten in place, by a restore or a share that syncs by rewriting,
// or replaced under its name) is thrown away and the table read once more; if it changes again,
// the table is refused: "Table changed while it was read." A table holding fewer whole records
// than its header counts is refused too (a copy that stopped, a full disk, a cut backup): a
// statement would show the missing days as days without output. Errors of `read`
// (dbf::Error) stand when the table did not change under it; otherwise it is read once more.
void ReadWholeTable(const std::filesystem::path& path, const std::function<std::uint64_t(const dbf::TableFile&)>& read,
                    const std::function<std::uint64_t(const dbf::TableFile&)>& digest);

// The digest `read` and `digest` give: each run of bytes folded in, in order.
std::uint64_t DigestBytes(std::uint64_t digest, const char* bytes, std::size_t size);

}  // namespace history
