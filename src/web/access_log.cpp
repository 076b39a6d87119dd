#include "web/access_log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "core/shown_text.h"
#include "web/web_request.h"
#include "web/texts.h"
#include "core/clock.h"
#include "core/env.h"
#include "core/journal.h"
#include "web/log_file.h"
#include "web/program_name.h"

namespace web {
namespace {

void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            uchet::appendHexEscape(out, byte);
        } else {
            out.push_back(c);
        }
    }
}

// %XX decoded (a bad escape is kept as it stands) and '+' read as a space, again and again
// while that changes anything, so that an escape escaped twice is read too.
std::string fullyDecoded(std::string_view raw) {
    std::string text(raw);
    for (int round = 0; round < 4; ++round) {
        std::string decoded;
        decoded.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
                hexDigitValue(text[i + 2]) >= 0) {
                decoded.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
                i += 2;
            } else {
                decoded.push_back(text[i] == '+' ? ' ' : text[i]);
            }
        }
        if (decoded == text) break;
        text = std::move(decoded);
    }
    return text;
}

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Whether a parameter ("name=value", as sent) is the token's: its decoded name, blanks
// around it aside, reads "token" in any case.
bool namesTheToken(std::string_view parameter) {
    const std::string decoded = fullyDecoded(parameter);
    std::string_view name = std::string_view(decoded).substr(0, decoded.find('='));
    while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
    return asciiLower(name) == "token";
}

bool holds(std::string_view piece, std::string_view token) {
    return !token.empty() &&
           (piece.find(token) != std::string_view::npos || fullyDecoded(piece).find(token) != std::string::npos);
}

struct Piece {
    std::string_view text;
    bool hidden;
};

}  // namespace

std::string loggedTarget(std::string_view target, std::string_view token) {
    // The target in pieces between its separators: '/' and ';' in the path, '&' and ';' in the
    // query. A separator stays with the piece it ends.
    std::vector<Piece> pieces;
    bool inQuery = false;
    bool parameter = false;  // the piece under way follows a ';' or is in the query
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= target.size(); ++i) {
        const char c = i < target.size() ? target[i] : '\0';
        const bool ends = i == target.size() || c == ';' || (inQuery ? c == '&' : (c == '/' || c == '?'));
        if (!ends) continue;
        const std::string_view text = target.substr(begin, i - begin);
        pieces.push_back({text, (parameter && namesTheToken(text)) || holds(text, token)});
        if (i == target.size()) break;
        pieces.push_back({target.substr(i, 1), false});
        if (c == '?') inQuery = true;
        parameter = inQuery || c == ';';
        begin = i + 1;
    }
    std::string kept;  // what is left, to see that the token is not in it across pieces
    for (const Piece& piece : pieces) {
        if (!piece.hidden) kept.append(piece.text);
    }
    if (holds(kept, token)) return "\xE2\x80\xA6";

    std::string logged;
    std::size_t budget = kMaxLoggedTargetBytes;
    bool cut = false;
    for (const Piece& piece : pieces) {
        if (budget == 0) {
            cut = cut || !piece.text.empty();
            if (piece.text.empty()) continue;
            break;
        }
        if (piece.hidden) {
            logged.append("\xE2\x80\xA6");
            --budget;
            continue;
        }
        const std::string_view shown = piece.text.substr(0, budget);
        appendEscaped(logged, shown);
        budget -= shown.size();
        if (shown.size() < piece.text.size()) cut = true;
    }
    if (cut) logged.append("...");
    return logged;
}

std::string accessLogLine(const AccessRecord& record, std::chrono::system_clock::time_point at,
                          std::string_view token) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(at.time_since_epoch());
    const std::time_t seconds = static_cast<std::time_t>(floor<std::chrono::seconds>(sinceEpoch).count());
    const auto millis = static_cast<int>(sinceEpoch.count() - std::int64_t{seconds} * 1000);
    const uchet::LocalDateTime local = uchet::systemEnv().localAt(at);

    std::string line;
    line.reserve(128 + kMaxLoggedTargetBytes);
    appendPadded(line, local.date.year, 4);
    line.push_back('-');
    appendPadded(line, local.date.month, 2);
    line.push_back('-');
    appendPadded(line, local.date.day, 2);
    line.push_back('T');
    appendPadded(line, local.time.hour, 2);
    line.push_back(':');
    appendPadded(line, local.time.minute, 2);
    line.push_back(':');
    appendPadded(line, local.time.second, 2);
    line.push_back('.');
    appendPadded(line, millis, 3);
    const long offset = uchet::systemEnv().utcOffsetMinutesAt(at);
    line.push_back(offset < 0 ? '-' : '+');
    appendPadded(line, static_cast<int>((offset < 0 ? -offset : offset) / 60), 2);
    line.push_back(':');
    appendPadded(line, static_cast<int>((offset < 0 ? -offset : offset) % 60), 2);
    line.push_back(' ');
    appendEscaped(line, record.address.substr(0, 64));
    line.push_back(' ');
    appendEscaped(line, record.method.substr(0, 16));
    line.append(" \"");
    line.append(record.target == "-" ? "-" : loggedTarget(record.target, token));
    line.append("\" ");
    appendInteger(line, record.status);
    line.push_back(' ');
    appendInteger(line, static_cast<std::int64_t>(record.bytes));
    line.push_back(' ');
    const std::int64_t micros = record.taken.count() < 0 ? 0 : record.taken.count();
    appendInteger(line, micros / 1000);
    line.push_back('.');
    appendPadded(line, static_cast<int>(micros % 1000), 3);
    line.push_back('\n');
    return line;
}

AccessLog::AccessLog(const std::string& path, std::string token, Journal journal)
    : path_(path), token_(std::move(token)), journal_(std::move(journal)) {
    if (path == "-") {
        fd_ = log_file::standardError();
        return;
    }
    std::string problem;
    fd_ = log_file::openForAppending(path, problem);
    if (fd_ == log_file::kNone) throw std::runtime_error("--access-log: " + problem);
    owned_ = true;
}

AccessLog::~AccessLog() {
    if (owned_ && fd_ != log_file::kNone) log_file::close(fd_);
}

void AccessLog::say(int priority, const std::string& message) const {
    if (!journal_) return;
    journal_(uchet::journalLine(kProgramName, uchet::SystemClock().now(),
                                {static_cast<uchet::Priority>(priority), "access log: " + message}));
}

void AccessLog::reopen() {
    if (!owned_) return;
    std::string problem;
    const log_file::File fd = log_file::openForAppending(path_, problem);
    if (fd == log_file::kNone) {
        say(static_cast<int>(uchet::Priority::Warning), problem + "; writing on to the file it had");
        return;
    }
    log_file::close(fd_);
    fd_ = fd;
    lineOpen_ = false;  // a new file: what was cut stays in the old one
}

void AccessLog::write(const AccessRecord& record) {
    const auto now = std::chrono::steady_clock::now();
    if (leavingOut_ && now - lastLeftOut_ > std::chrono::seconds(60)) {
        say(static_cast<int>(uchet::Priority::Info),
            std::to_string(leftOutSinceSaid_) + " lines of 401 answers were left out; all are written again");
        leavingOut_ = false;
        leftOutSinceSaid_ = 0;
    }
    if (record.status == 401 && !unauthorized_.take(record.address, now)) {
        unauthorizedLeftOut_.fetch_add(1, std::memory_order_relaxed);
        ++leftOutSinceSaid_;
        lastLeftOut_ = now;
        if (!leavingOut_) {
            leavingOut_ = true;
            say(static_cast<int>(uchet::Priority::Warning),
                "401 answers to " + std::string(record.address.substr(0, 64)) +
                    " come faster than 5 a second: the lines of those over that rate, from it or "
                    "another address, are left out (counted in uchet_access_log_lines_left_out_total)");
        }
        return;
    }
    std::string line = accessLogLine(record, std::chrono::system_clock::now(), token_);
    if (lineOpen_) line.insert(line.begin(), '\n');
    writeLine(line);
}

void AccessLog::writeLine(const std::string& line) {
    std::size_t written = 0;
    std::string error;
    while (written < line.size()) {
        const std::int64_t n = log_file::append(fd_, line.data() + written, line.size() - written, error);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (written == line.size()) {
        lineOpen_ = false;
        if (failing_) {
            say(static_cast<int>(uchet::Priority::Info),
                "'" + path_ + "' is written again, after " + std::to_string(lostSinceFailing_) + " lost lines");
            failing_ = false;
        }
        return;
    }
    writeErrors_.fetch_add(1, std::memory_order_relaxed);
    ++lostSinceFailing_;
    if (written > 0) {
        // Half a line: taken back off the end, or the next line begins on a line of its own.
        const bool takenBack = owned_ && log_file::takeBack(fd_, written);
        lineOpen_ = !takenBack;
    }
    if (!failing_) {
        failing_ = true;
        lostSinceFailing_ = 1;
        say(static_cast<int>(uchet::Priority::Warning),
            "cannot write to '" + path_ + "': " + error +
                "; its lines are lost until it can be written again (counted in uchet_access_log_write_errors_total)");
    }
}

AccessLogCounts AccessLog::counts() const {
    return {writeErrors_.load(std::memory_order_relaxed), unauthorizedLeftOut_.load(std::memory_order_relaxed)};
}

}  // namespace web
