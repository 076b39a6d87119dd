#pragma once

// The optional access log (--access-log): one line per answered request, appended to a file
// or written to standard error. Off unless asked for.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/env.h"
#include "web/address_rate.h"

namespace web {

struct AccessRecord {
    std::string_view address;  // the client's IP address
    std::string_view method;   // "-" when the request could not be read
    std::string_view target;   // as sent; "-" when the request could not be read
    unsigned status = 0;
    std::size_t bytes = 0;               // body bytes sent
    std::chrono::microseconds taken{0};  // from the whole request read to the answer written
};

inline constexpr std::size_t kMaxLoggedTargetBytes = 512;
// A run of this many of the token's characters in a target is hidden as the token is.
inline constexpr std::size_t kTokenRun = 12;

// The target as logged, never holding the token: a parameter (after '?' between '&', as the
// service splits the query, or after a ';' in the path) whose name reads "token" in any case
// once percent-decoded, and any parameter or path segment that holds `token` (when not empty)
// or a run of kTokenRun of its characters, in any case, as sent or decoded, are each written as
// "…"; should such a run still be read in what is left, the whole target is "…".
// Every byte outside printable ASCII and every '"' and '\' is written as \xNN, and at most
// kMaxLoggedTargetBytes of it followed by "..." when it is longer.
std::string loggedTarget(std::string_view target, std::string_view token = {});

// "2026-12-24T21:05:03.125+03:00 127.0.0.1 GET "/metrics" 200 5120 0.412\n": local time with
// its offset, address, method, target (as LoggedTarget), status, bytes, milliseconds; one
// line, at most about 600 bytes. The local time and offset at `at` are `env`'s.
std::string accessLogLine(const AccessRecord& record, uchet::Env& env, uchet::Env::WallTime at,
                          std::string_view token = {});

struct AccessLogCounts {
    std::uint64_t writeErrors = 0;          // lines lost to a failed write
    std::uint64_t unauthorizedLeftOut = 0;  // 401 lines over one address's rate, not written
};

class AccessLog {
public:
    // Takes one whole journal line (with its priority and newline).
    using Journal = std::function<void(const std::string& line)>;

    // "-" is standard error; otherwise a regular file, created (0640) when missing and appended
    // to, never followed through a symbolic link. Throws std::runtime_error naming the file and
    // the reason when it cannot be opened so. `token` is kept out of the lines (LoggedTarget).
    // The lines' times, and the minute after which the left-out lines are said, are `env`'s.
    AccessLog(uchet::Env& env, const std::string& path, std::string token = {}, Journal journal = {});
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // One line in one write, so that lines never mix. A failed write is counted and said in
    // the journal once until a write succeeds again; a line cut short by it is taken back off
    // the file (or, where it cannot be, the next line starts on a line of its own). The 401
    // answers of one address beyond kUnauthorizedLinesPerSecond are left out, counted and said.
    // On one thread only, as reopen().
    void write(const AccessRecord& record);

    // Opens the file again by its name, as after logrotate moved it away (SIGHUP); when it
    // cannot, says so in the journal and goes on with the file it has.
    void reopen();

    AccessLogCounts counts() const;  // from any thread

    static constexpr double kUnauthorizedLinesPerSecond = 5;
    static constexpr double kUnauthorizedBurst = 20;

private:
    void say(int priority, const std::string& message) const;
    void writeLine(const std::string& line);

    uchet::Env& env_;
    std::string path_;
    std::string token_;
    Journal journal_;
    // The file and what its writing keeps, down to lastLeftOut_: unguarded, touched only by
    // write() and reopen(), both on one thread (uchet-web's I/O thread).
    std::intptr_t fd_ = -1;  // a log_file::File
    bool owned_ = false;
    bool failing_ = false;  // the last write failed
    std::uint64_t lostSinceFailing_ = 0;
    bool lineOpen_ = false;  // a cut line stays in the file: the next one starts with '\n'
    AddressRate unauthorized_{kUnauthorizedLinesPerSecond, kUnauthorizedBurst};
    bool leavingOut_ = false;  // 401 lines are being left out
    std::uint64_t leftOutSinceSaid_ = 0;
    uchet::Env::SteadyTime lastLeftOut_{};
    // Counted by the writing thread, read by counts() from any (a /metrics answer): atomic.
    std::atomic<std::uint64_t> writeErrors_{0};
    std::atomic<std::uint64_t> unauthorizedLeftOut_{0};
};

}  // namespace web
