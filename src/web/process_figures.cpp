#include "web/process_figures.h"

#include <charconv>
#include <string>

namespace web {
namespace {

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

std::optional<ProcStat> parseProcStat(std::string_view text) {
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos || text.find('(') > close) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == ' ')) rest.remove_suffix(1);
    // Fields from the third (state) on, each after one space.
    std::string_view fields[22];
    for (std::string_view& field : fields) {
        if (rest.size() < 2 || rest.front() != ' ') return std::nullopt;
        rest.remove_prefix(1);
        const std::size_t end = rest.find(' ');
        field = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        if (field.empty()) return std::nullopt;
    }
    ProcStat stat;
    // Fields 14, 15, 22, 23 and 24 of proc(5), counted from 1 with pid and comm.
    if (!readNumber(fields[11], stat.userTicks) || !readNumber(fields[12], stat.systemTicks) ||
        !readNumber(fields[19], stat.startTicks) || !readNumber(fields[20], stat.virtualBytes) ||
        !readNumber(fields[21], stat.residentPages)) {
        return std::nullopt;
    }
    return stat;
}

std::optional<std::uint64_t> parseBootTime(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (line.starts_with("btime ")) {
            std::uint64_t seconds = 0;
            if (readNumber(line.substr(6), seconds)) return seconds;
            return std::nullopt;
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return std::nullopt;
}

}  // namespace web
