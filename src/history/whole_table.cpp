#include "history/whole_table.h"

#include <chrono>
#include <exception>
#include <optional>
#include <string>

#include "core/path_text.h"
#include "dbf/error.h"

namespace history {

namespace {

constexpr std::size_t kCountAt = 4;   // the record count, 4 bytes
constexpr std::size_t kLayoutAt = 8;  // from here on a growing table's header stays as it was
constexpr int kAttempts = 2;          // the first read and the one more
// A file written this recently may have been written again since within one tick of the file
// system's clock (on a share, of the server's), which leaves its times as they were.
constexpr std::chrono::nanoseconds kRecentWrite = std::chrono::seconds(1);

std::uint32_t countIn(const std::string& header) {
    if (header.size() < kCountAt + 4) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(header.data() + kCountAt);
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The table as its reader finds it at one moment.
struct Look {
    std::optional<dbf::FileState> open;  // the file being read
    std::optional<dbf::FileState> name;  // the file the name stands for
    std::string header;
};

Look lookAt(const dbf::TableFile& file) {
    return {file.currentState(), dbf::stateOfName(file.path()), file.currentHeaderBytes()};
}

bool unchangedSince(const dbf::TableFile& file, const Look& now) {
    const dbf::FileState start = file.openState();
    return now.open && *now.open == start && now.name && now.name->sameFile(start) && now.header == file.headerBytes();
}

// Grown as the live logger grows a table: the same file under its name, records added after
// the old ones and the count raised; its layout (lengths, fields) as it was.
bool onlyGrown(const dbf::TableFile& file, const Look& now) {
    const dbf::FileState start = file.openState();
    const std::string& before = file.headerBytes();
    return now.open && now.open->sameFile(start) && now.open->size >= start.size && now.name &&
           now.name->sameFile(start) && now.header.size() == before.size() && !before.empty() &&
           now.header[0] == before[0] && now.header.compare(kLayoutAt, std::string::npos, before, kLayoutAt) == 0 &&
           countIn(now.header) >= countIn(before);
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Judged against the clock just before the open, not after the read: a slow read (a loaded
// machine, a share) must not make a write just before the open look old.
bool writtenRecently(const dbf::FileState& state, std::int64_t openedAtNs) {
    return openedAtNs - state.modifiedNs < kRecentWrite.count();  // a time ahead of the clock too
}

[[noreturn]] void cutShort(const dbf::TableFile& file) {
    throw dbf::Error("Table file holds fewer records than its header counts.\nFile: " + uchet::utf8Of(file.path()) +
                     "\nByte " + std::to_string(kCountAt) + ": the header counts " +
                     std::to_string(file.headerRecordCount()) + " records; the file holds " +
                     std::to_string(file.wholeRecords()) + " whole records");
}

[[noreturn]] void changed(const std::filesystem::path& path) {
    throw dbf::Error("Table changed while it was read.\nFile: " + uchet::utf8Of(path) +
                     "\nIt changed again while it was read once more (rewritten in place?); nothing was taken from it");
}

}  // namespace

void readWholeTable(const std::filesystem::path& path, const std::function<void(const dbf::TableFile&)>& read,
                    const std::function<bool()>& agree) {
    std::string failureBefore;
    bool changedBefore = false;  // the read before was opened and saw the table change
    for (int attempt = 1;; ++attempt) {
        const bool last = attempt == kAttempts;
        std::optional<dbf::TableFile> opened;
        const std::int64_t openedAtNs = nowNs();
        try {
            opened.emplace(path);
        } catch (const dbf::Error&) {
            // A copy under way can leave a header half written for a moment.
            if (last && changedBefore) changed(path);
            if (last) throw;
            continue;
        }
        const dbf::TableFile& file = *opened;
        const bool whole = file.wholeRecords() >= file.headerRecordCount();
        std::exception_ptr failure;
        std::string failureText;
        try {
            read(file);
        } catch (const dbf::Error& e) {
            failure = std::current_exception();
            failureText = e.what();
        }
        const Look end = lookAt(file);
        const bool unchanged = unchangedSince(file, end);
        const bool grown = onlyGrown(file, end);
        if (unchanged && !writtenRecently(file.openState(), openedAtNs)) {
            if (failure) std::rethrow_exception(failure);
            if (!whole) cutShort(file);
            return;
        }
        // Records appended as the logger appends them raise the header's count. A table that
        // changed without that (rewritten in place at the same size, or still being copied, its
        // count already the whole one) is not read again from this open: a file rewritten over
        // and over between two versions can give two reads that agree by chance.
        const auto appendedOnly = [&](const Look& look) {
            return onlyGrown(file, look) && countIn(look.header) > countIn(file.headerBytes());
        };
        if (!failure && whole && (unchanged || appendedOnly(end))) {
            // The same records read again from the same open file: appended records are not
            // among them, rewritten ones give another result.
            try {
                read(file);
                const Look after = lookAt(file);
                if (agree() && (unchangedSince(file, after) || appendedOnly(after))) return;
            } catch (const dbf::Error&) {}
        }
        if (!last) {
            failureBefore = failureText;
            changedBefore = true;
            continue;
        }
        // A damaged record found twice over in a table that only grew (the live one): the damage.
        if (failure && grown && failureText == failureBefore) std::rethrow_exception(failure);
        if (!failure && !whole && unchanged) cutShort(file);
        changed(path);
    }
}

}  // namespace history
