// The process's own figures on Windows, as Prometheus' client libraries give them there: the
// processor time and start from GetProcessTimes, the working set and private bytes from
// GetProcessMemoryInfo, the open handles for the open descriptors (Windows has no limit of them
// to give as a maximum).
#include <windows.h>

#include <psapi.h>

#include "web/process_figures.h"

namespace web {
namespace {

double secondsOf(const FILETIME& time) {
    const auto ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) / 1e7;
}

}  // namespace

ProcessFigures readProcessFigures() {
    ProcessFigures figures;
    const HANDLE self = GetCurrentProcess();
    FILETIME created{}, ended{}, kernel{}, user{};
    if (GetProcessTimes(self, &created, &ended, &kernel, &user)) {
        figures.cpuSeconds = secondsOf(kernel) + secondsOf(user);
        constexpr double kUnixEpochSeconds = 11'644'473'600.0;  // 1970-01-01 after 1601-01-01
        figures.startTimeSeconds = secondsOf(created) - kUnixEpochSeconds;
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(self, &memory, sizeof memory)) {
        figures.residentBytes = static_cast<double>(memory.WorkingSetSize);
        figures.virtualBytes = static_cast<double>(memory.PagefileUsage);
    }
    DWORD handles = 0;
    if (GetProcessHandleCount(self, &handles)) figures.openFds = static_cast<std::int64_t>(handles);
    return figures;
}

}  // namespace web
