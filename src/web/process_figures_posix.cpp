// The process's own figures on Linux, from /proc/self (process_figures_windows.cpp beside it).
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "web/process_figures.h"

namespace web {
namespace {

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
