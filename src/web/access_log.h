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

// The target as logged, never holding the token: a parameter (after '?' between '&' or ';', or
// after a ';' in the path) whose name reads "token" in any case once percent-decoded, and any
// parameter or path segment that holds `token` (when not empty) as sent or decoded, are each
// written as "…"; should the token still be read in what is left, the whole target is "…".
// Every byte outside printable ASCII and every '"' and '\' is written as \xNN, and at most
// kMaxLoggedTargetBytes of it followed by "..." when it is longer.
std::string loggedTarget(std::string_view target, std::string_view token = {});

// "2026-12-24T21:05:03.125+03:00 127.0.0.1 GET "/metrics" 200 5120 0.412\n": local time with
// its offset, address, method, target (as LoggedTarget), status, bytes, milliseconds; one
// line, at most about 600 bytes.
std::string accessLogLine(const AccessRecord& record, std::chrono::system_clock::time_point at,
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
    explicit AccessLog(const std::string& path, std::string token = {}, Journal journal = {});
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

    std::string path_;
    std::string token_;
    Journal journal_;
    std::intptr_t fd_ = -1;  // a log_file::File
    bool owned_ = false;
    bool failing_ = false;  // the last write failed
    std::uint64_t lostSinceFailing_ = 0;
    bool lineOpen_ = false;  // a cut line stays in the file: the next one starts with '\n'
    AddressRate unauthorized_{kUnauthorizedLinesPerSecond, kUnauthorizedBurst};
    bool leavingOut_ = false;  // 401 lines are being left out
    std::uint64_t leftOutSinceSaid_ = 0;
    std::chrono::steady_clock::time_point lastLeftOut_{};
    std::atomic<std::uint64_t> writeErrors_{0};
    std::atomic<std::uint64_t> unauthorizedLeftOut_{0};
};

}  // namespace web
