#include "history/whole_table.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "dbf/error.h"

namespace history {

namespace {

constexpr std::size_t kCountAt = 4;         // the record count, 4 bytes
constexpr std::size_t kLayoutAt = 8;        // from here on a growing table's header stays as it was
constexpr int kReads = 2;                   // the first read and the one more
// A file written this recently may have been written again since within one tick of the
// file system's clock, which leaves its time as it was: its records are read again to compare.
constexpr std::chrono::nanoseconds kRecentWrite = std::chrono::seconds(1);

std::uint32_t CountIn(const std::string& header) {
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

Look LookAt(const dbf::TableFile& file) {
    return {file.currentState(), dbf::stateOfName(file.path()), file.currentHeaderBytes()};
}

bool Unchanged(const dbf::TableFile& file, const Look& now) {
    const dbf::FileState start = file.openState();
    return now.open && *now.open == start && now.name && now.name->sameFile(start) && now.header == file.headerBytes();
}

// Grown as the live logger grows a table: the same file under its name, records added after
// the old ones and the count raised; its layout (lengths, fields) as it was.
bool OnlyGrown(const dbf::TableFile& file, const Look& now) {
    const dbf::FileState start = file.openState();
    const std::string& before = file.headerBytes();
    return now.open && now.open->sameFile(start) && now.open->size >= start.size && now.name &&
           now.name->sameFile(start) && now.header.size() == before.size() && !before.empty() &&
           now.header[0] == before[0] && now.header.compare(kLayoutAt, std::string::npos, before, kLayoutAt) == 0 &&
           CountIn(now.header) >= CountIn(before);
}

bool WrittenRecently(const dbf::FileState& state) {
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return now - state.modifiedNs < kRecentWrite.count();  // a time ahead of the clock too
}

// The records' digest read once more; nullopt when the file no longer holds them.
std::optional<std::uint64_t> DigestAgain(const dbf::TableFile& file,
                                         const std::function<std::uint64_t(const dbf::TableFile&)>& digest) {
    try {
        return digest(file);
    } catch (const dbf::Error&) {
        return std::nullopt;
    }
}

[[noreturn]] void CutShort(const dbf::TableFile& file) {
    throw dbf::Error("Table file holds fewer records than its header counts.\nFile: " + file.path().string() +
                     "\nByte " + std::to_string(kCountAt) + ": the header counts " +
                     std::to_string(file.headerRecordCount()) + " records; the file holds " +
                     std::to_string(file.wholeRecords()) + " whole records");
}

[[noreturn]] void Changed(const std::filesystem::path& path) {
    throw dbf::Error("Table changed while it was read.\nFile: " + path.string() +
                     "\nIt changed again while it was read once more (rewritten in place?); nothing was taken from it");
}

}  // namespace

std::uint64_t DigestBytes(std::uint64_t digest, const char* bytes, std::size_t size) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        digest = (digest ^ word) * kMultiplier;
        digest ^= digest >> 29;
    }
    for (; i < size; ++i) {
        digest = (digest ^ static_cast<unsigned char>(bytes[i])) * kMultiplier;
        digest ^= digest >> 29;
    }
    return digest;
}

void ReadWholeTable(const std::filesystem::path& path, const std::function<std::uint64_t(const dbf::TableFile&)>& read,
                    const std::function<std::uint64_t(const dbf::TableFile&)>& digest) {
    std::string firstFailure;
    for (int attempt = 1;; ++attempt) {
        const bool last = attempt == kReads;
        std::optional<dbf::TableFile> opened;
        try {
            opened.emplace(path);
        } catch (const dbf::Error&) {
            if (last) throw;  // a copy under way can leave a header half written for a moment
            continue;
        }
        const dbf::TableFile& file = *opened;
        const bool whole = file.wholeRecords() >= file.headerRecordCount();
        std::uint64_t readDigest = 0;
        std::exception_ptr failure;
        std::string failureText;
        try {
            readDigest = read(file);
        } catch (const dbf::Error& e) {
            failure = std::current_exception();
            failureText = e.what();
        }
        const Look end = LookAt(file);
        const bool unchanged = Unchanged(file, end);
        const bool grown = OnlyGrown(file, end);
        // Left as it was, and not written within a tick of the file system's clock before the
        // open (a write within that tick leaves its times as they were).
        const bool quiet = unchanged && !WrittenRecently(file.openState());
        if (quiet && failure) std::rethrow_exception(failure);
        if (quiet && !whole) CutShort(file);
        if (!failure && whole && grown) {
            if (quiet) return;
            // Records rewritten under the read show only in the bytes themselves.
            if (DigestAgain(file, digest) == readDigest && OnlyGrown(file, LookAt(file))) return;
        }
        if (!last) {
            firstFailure = failureText;
            continue;
        }
        // A damaged record found twice over in a table that only grew (the live one): the damage.
        if (failure && grown && failureText == firstFailure) std::rethrow_exception(failure);
        if (!failure && !whole && unchanged) CutShort(file);
        Changed(path);
    }
}

}  // namespace history
