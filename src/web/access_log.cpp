#include "web/access_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "core/shown_text.h"
#include "web/texts.h"
#include "web/web_request.h"

namespace web {
namespace {

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            uchet::appendHexEscape(out, byte);
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace

std::string LoggedTarget(std::string_view target) {
    const std::size_t question = target.find('?');
    std::string kept(target.substr(0, question));
    if (question != std::string_view::npos) {
        std::string query;
        std::string_view rest = target.substr(question + 1);
        while (true) {
            const std::size_t amp = rest.find('&');
            const std::string_view parameter = rest.substr(0, amp);
            // The service takes the token under its decoded name only; a name it would refuse
            // carries none.
            if (DecodedParameterName(parameter.substr(0, parameter.find('='))) != "token") {
                if (!query.empty()) query.push_back('&');
                query.append(parameter);
            }
            if (amp == std::string_view::npos) break;
            rest.remove_prefix(amp + 1);
        }
        if (!query.empty()) kept += "?" + query;
    }
    std::string logged;
    AppendEscaped(logged, std::string_view(kept).substr(0, kMaxLoggedTargetBytes));
    if (kept.size() > kMaxLoggedTargetBytes) logged.append("...");
    return logged;
}

std::string AccessLogLine(const AccessRecord& record, std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(at.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(floor<std::chrono::seconds>(sinceEpoch).count());
    const auto millis = static_cast<int>(sinceEpoch.count() - std::int64_t{seconds} * 1000);
    std::tm local{};
    localtime_r(&seconds, &local);

    std::string line;
    line.reserve(128 + kMaxLoggedTargetBytes);
    AppendPadded(line, local.tm_year + 1900, 4);
    line.push_back('-');
    AppendPadded(line, local.tm_mon + 1, 2);
    line.push_back('-');
    AppendPadded(line, local.tm_mday, 2);
    line.push_back('T');
    AppendPadded(line, local.tm_hour, 2);
    line.push_back(':');
    AppendPadded(line, local.tm_min, 2);
    line.push_back(':');
    AppendPadded(line, local.tm_sec, 2);
    line.push_back('.');
    AppendPadded(line, millis, 3);
    const long offset = local.tm_gmtoff / 60;
    line.push_back(offset < 0 ? '-' : '+');
    AppendPadded(line, static_cast<int>((offset < 0 ? -offset : offset) / 60), 2);
    line.push_back(':');
    AppendPadded(line, static_cast<int>((offset < 0 ? -offset : offset) % 60), 2);
    line.push_back(' ');
    AppendEscaped(line, record.address.substr(0, 64));
    line.push_back(' ');
    AppendEscaped(line, record.method.substr(0, 16));
    line.append(" \"");
    line.append(record.target == "-" ? "-" : LoggedTarget(record.target));
    line.append("\" ");
    AppendInteger(line, record.status);
    line.push_back(' ');
    AppendInteger(line, static_cast<std::int64_t>(record.bytes));
    line.push_back(' ');
    const std::int64_t micros = record.taken.count() < 0 ? 0 : record.taken.count();
    AppendInteger(line, micros / 1000);
    line.push_back('.');
    AppendPadded(line, static_cast<int>(micros % 1000), 3);
    line.push_back('\n');
    return line;
}

AccessLog::AccessLog(const std::string& path) {
    if (path == "-") {
        fd_ = STDERR_FILENO;
        return;
    }
    // O_NONBLOCK only so that a FIFO in its place cannot hang the start; refused below.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0640);
    if (fd_ < 0) throw std::runtime_error("--access-log: cannot open '" + path + "': " + std::strerror(errno));
    owned_ = true;
    struct stat status {};
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw std::runtime_error("--access-log: '" + path + "' is not a regular file");
    }
    fcntl(fd_, F_SETFL, O_APPEND);
}

AccessLog::~AccessLog() {
    if (owned_ && fd_ >= 0) ::close(fd_);
}

void AccessLog::write(const AccessRecord& record) const {
    const std::string line = AccessLogLine(record, std::chrono::system_clock::now());
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace web
