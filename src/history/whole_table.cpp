#include "history/whole_table.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/path_text.h"
#include "dbf/error.h"

namespace history {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr std::size_t kCountAt = 4;   // the record count, 4 bytes
constexpr std::size_t kLayoutAt = 8;  // from here on a growing table's header stays as it was
constexpr milliseconds kFirstBackOff{50};
constexpr milliseconds kLongestBackOff{500};
// The longest step of a wait for quiet: a change is seen this soon after it lands.
constexpr milliseconds kWatchStep{250};

std::uint32_t countIn(const std::string& header) { return dbf::TableFile::countInHeader(header); }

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
// the old ones; its layout (lengths, fields) as it was.
bool onlyGrown(const dbf::TableFile& file, const Look& now) {
    const dbf::FileState start = file.openState();
    const std::string& before = file.headerBytes();
    return now.open && now.open->sameFile(start) && now.open->size >= start.size && now.name &&
           now.name->sameFile(start) && now.header.size() == before.size() && !before.empty() &&
           now.header[0] == before[0] && now.header.compare(kLayoutAt, std::string::npos, before, kLayoutAt) == 0 &&
           countIn(now.header) >= countIn(before);
}

// Records appended as the logger appends them, the header's count raised over them.
bool appendedOnly(const dbf::TableFile& file, const Look& now) {
    return onlyGrown(file, now) && countIn(now.header) > countIn(file.headerBytes());
}

// How long the table had stayed as it is when it was last read, by the file system's own clock
// (on a share, the file server's): a read after a change moves the file's access time on, so its
// distance from the last change of bytes or inode says it. Zero when the times tell nothing (a
// file system without access times, or no read since the change); never more than the truth,
// since the access time stays at the first read after a change.
nanoseconds quietBefore(const dbf::FileState& state) {
    const std::int64_t lastChange = std::max(state.modifiedNs, state.changedNs);
    return nanoseconds(state.accessedNs > lastChange ? state.accessedNs - lastChange : 0);
}

[[noreturn]] void countsDisagree(const dbf::TableFile& file, const std::string& what) {
    throw dbf::Error("Table file holds " + what +
                     " records than its header counts.\nFile: " + uchet::utf8Of(file.path()) + "\nByte " +
                     std::to_string(kCountAt) + ": the header counts " + std::to_string(file.headerRecordCount()) +
                     " records; the file holds " + std::to_string(file.wholeRecords()) + " whole records");
}

[[noreturn]] void changed(const std::filesystem::path& path) {
    throw dbf::Error("Table changed while it was read.\nFile: " + uchet::utf8Of(path) +
                     "\nIt changed again while it was read once more (rewritten in place?); nothing was taken from it");
}

// The tables this process has read, each in the state it was first seen in and since when (on
// the steady clock of the Env that saw it): a service reading the same quiet table again and
// again waits for quiet once, not at every read.
class SeenStates {
public:
    // How long `state` (with `header`) has been seen as it is now, by `env`'s clock.
    nanoseconds seenFor(uchet::Env& env, const dbf::FileState& state, const std::string& header,
                        uchet::Env::SteadyTime now) {
        const std::lock_guard lock(mutex_);
        for (Seen& seen : seen_) {
            if (!seen.state.sameFile(state)) continue;
            if (seen.env != &env || !(seen.state == state) || seen.header != header || now < seen.since)
                seen = {&env, state, header, now};
            return now - seen.since;
        }
        if (seen_.size() >= kTables) seen_.erase(seen_.begin());
        seen_.push_back({&env, state, header, now});
        return nanoseconds::zero();
    }

private:
    static constexpr std::size_t kTables = 64;
    struct Seen {
        uchet::Env* env;
        dbf::FileState state;
        std::string header;
        uchet::Env::SteadyTime since;
    };
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

SeenStates& seenStates() {
    static SeenStates states;
    return states;
}

// One call's attempts, all of them bounded by one deadline on the steady clock.
class Attempts {
public:
    explicit Attempts(uchet::Env& env) : env_(env), deadline_(env.steadyNow() + kAllAttempts) {}

    uchet::Env& env() { return env_; }
    bool expired() { return env_.steadyNow() >= deadline_; }
    // Waits before the next attempt, a little longer each time; false when no time is left.
    bool backOff() {
        const auto now = env_.steadyNow();
        if (now >= deadline_) return false;
        env_.sleepFor(std::min<nanoseconds>(backOff_, deadline_ - now));
        backOff_ = std::min<nanoseconds>(backOff_ * 2, kLongestBackOff);
        return true;
    }
    // Waits until the file has stayed as it was opened for `kQuietTable`, counted from `openedAt`
    // and from the quiet the file's own times tell before the read. Returns the first look that
    // shows a change, or nullopt when the table stayed quiet; a look at the deadline counts as a
    // change when the wait was not over.
    std::optional<Look> watch(const dbf::TableFile& file, uchet::Env::SteadyTime openedAt, nanoseconds quietBefore) {
        for (;;) {
            const auto now = env_.steadyNow();
            const nanoseconds left = kQuietTable - quietBefore - (now - openedAt);
            if (left <= nanoseconds::zero()) return std::nullopt;
            Look look = lookAt(file);
            if (!unchangedSince(file, look) || now >= deadline_) return look;
            env_.sleepFor(std::min<nanoseconds>({left, kWatchStep, deadline_ - now}));
        }
    }

private:
    uchet::Env& env_;
    const uchet::Env::SteadyTime deadline_;
    nanoseconds backOff_ = kFirstBackOff;
};

}  // namespace

void readWholeTable(const std::filesystem::path& path, const std::function<void(const dbf::TableFile&)>& read,
                    const std::function<bool()>& agree, uchet::Env& env) {
    Attempts attempts(env);
    bool changedBefore = false;  // a read before saw the table rewritten, replaced or being copied
    bool openFailedBefore = false;
    std::string failureBefore;
    std::optional<Look> excessBefore;  // a table seen holding one record more than it counts
    for (;;) {
        std::optional<dbf::TableFile> opened;
        const auto openedAt = env.steadyNow();
        try {
            opened.emplace(path);
        } catch (const dbf::Error&) {
            // A copy under way can leave a header half written for a moment: opened once more at
            // once, and for as long as the attempts last when the table was seen changing.
            if (!openFailedBefore || (changedBefore && attempts.backOff())) {
                openFailedBefore = true;
                continue;
            }
            if (changedBefore) changed(path);
            throw;
        }
        const dbf::TableFile& file = *opened;
        std::exception_ptr failure;
        std::string failureText;
        try {
            read(file);
        } catch (const dbf::Error& e) {
            failure = std::current_exception();
            failureText = e.what();
        }
        const bool whole = file.wholeRecords() >= file.headerRecordCount();
        // The same records read again from the same open file: appended records are not among
        // them, rewritten ones give another result. Taken when both reads agree and the table
        // still shows no change but appended records.
        const auto readAgreesAgain = [&] {
            try {
                read(file);
                const Look after = lookAt(file);
                return agree() && (unchangedSince(file, after) || appendedOnly(file, after));
            } catch (const dbf::Error&) {
                return false;
            }
        };
        std::optional<Look> change = lookAt(file);
        if (unchangedSince(file, *change)) {
            // Nothing changed during the read. A table changed shortly before it may be in the
            // middle of a copy that pauses between its writes: it is taken once it has stayed
            // quiet a while, and read again then (a write within one tick of the file system's
            // clock leaves its times as they were).
            const nanoseconds before =
                std::max(quietBefore(*change->open),
                         seenStates().seenFor(env, file.openState(), file.headerBytes(), openedAt));
            change = attempts.watch(file, openedAt, before);
            if (!change && before < kQuietTable && !failure && !readAgreesAgain()) change = lookAt(file);
        }
        if (!change) {
            if (failure) std::rethrow_exception(failure);
            if (!whole) countsDisagree(file, "fewer");
            if (file.wholeRecords() > file.headerRecordCount()) {
                // One record more is the live logger between writing a record and counting it;
                // still there when read again, or more than one, the count is wrong.
                const Look now = lookAt(file);
                const bool sameExcess =
                    excessBefore && excessBefore->open == now.open && excessBefore->header == now.header;
                if (file.wholeRecords() > file.headerRecordCount() + 1 || sameExcess || !attempts.backOff())
                    countsDisagree(file, "more");
                excessBefore = now;
                continue;
            }
            return;
        }
        // Records appended as the logger appends them raise the header's count. A table that
        // changed without that (rewritten in place at the same size, or still being copied, its
        // count already the whole one) is not read again from this open: a file rewritten over
        // and over between two versions can give two reads that agree by chance.
        if (!failure && whole && appendedOnly(file, *change) && readAgreesAgain()) return;
        // A damaged record found twice over in a table that only grew (the live one): the damage.
        const bool grown = onlyGrown(file, *change);
        if (failure && grown && failureText == failureBefore) std::rethrow_exception(failure);
        failureBefore = failureText;
        // Rewritten, replaced, or read twice with other results though its times stayed.
        changedBefore = changedBefore || !grown || unchangedSince(file, *change);
        if (!attempts.backOff()) {
            if (failure && grown) std::rethrow_exception(failure);
            changed(path);
        }
    }
}

}  // namespace history
