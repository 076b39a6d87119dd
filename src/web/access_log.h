#pragma once

// The optional access log (--access-log): one line per answered request, appended to a file
// or written to standard error. Off unless asked for.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace web {

struct AccessRecord {
    std::string_view address;  // the client's IP address
    std::string_view method;   // "-" when the request could not be read
    std::string_view target;   // as sent; "-" when the request could not be read
    unsigned status = 0;
    std::size_t bytes = 0;     // body bytes sent
    std::chrono::microseconds taken{0};  // from the whole request read to the answer written
};

inline constexpr std::size_t kMaxLoggedTargetBytes = 512;

// The target as logged: the token parameter left out (however its name is escaped), every
// byte outside printable ASCII and every '"' and '\' as \xNN, and at most
// kMaxLoggedTargetBytes of it followed by "..." when it is longer.
std::string LoggedTarget(std::string_view target);

// "2026-12-24T21:05:03.125+03:00 127.0.0.1 GET "/metrics" 200 5120 0.412\n": local time with
// its offset, address, method, target, status, bytes, milliseconds; one line, at most about
// 600 bytes.
std::string AccessLogLine(const AccessRecord& record, std::chrono::system_clock::time_point at);

class AccessLog {
public:
    // "-" is standard error; otherwise a regular file, created (0640) when missing and appended
    // to, never followed through a symbolic link. Throws std::runtime_error naming the file and
    // the reason when it cannot be opened so.
    explicit AccessLog(const std::string& path);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    // One line in one write, so that lines never mix; a failed write is dropped.
    void write(const AccessRecord& record) const;

private:
    int fd_ = -1;
    bool owned_ = false;
};

}  // namespace web
