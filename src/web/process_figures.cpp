#include "web/process_figures.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace web {
namespace {

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

std::optional<std::string> readProcFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text(std::istreambuf_iterator<char>(file), {});
    if (file.bad()) return std::nullopt;
    return text;
}

// Entries of /proc/self/fd, without the one this reading holds open.
std::optional<std::int64_t> countOpenFds() {
    DIR* directory = opendir("/proc/self/fd");
    if (!directory) return std::nullopt;
    const std::string own = std::to_string(dirfd(directory));
    std::int64_t count = 0;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && name != own) ++count;
    }
    closedir(directory);
    return count;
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

ProcessFigures readProcessFigures() {
    ProcessFigures figures;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    const std::optional<std::string> statText = readProcFile("/proc/self/stat");
    const std::optional<ProcStat> stat = statText ? parseProcStat(*statText) : std::nullopt;
    if (stat && ticksPerSecond > 0 && pageBytes > 0) {
        const auto ticks = static_cast<double>(ticksPerSecond);
        figures.cpuSeconds = static_cast<double>(stat->userTicks + stat->systemTicks) / ticks;
        figures.virtualBytes = static_cast<double>(stat->virtualBytes);
        figures.residentBytes = static_cast<double>(stat->residentPages) * static_cast<double>(pageBytes);
        const std::optional<std::string> systemText = readProcFile("/proc/stat");
        if (const auto boot = systemText ? parseBootTime(*systemText) : std::nullopt) {
            figures.startTimeSeconds = static_cast<double>(*boot) + static_cast<double>(stat->startTicks) / ticks;
        }
    }
    figures.openFds = countOpenFds();
    // The soft limit, as the kernel shows it in /proc/self/limits ("Max open files").
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        figures.maxFds = static_cast<std::int64_t>(limit.rlim_cur);
    }
    return figures;
}

}  // namespace web
