#pragma once

// The figures every exporter gives about its own process, read from /proc/self when
// /metrics is asked for, named as Prometheus's client libraries name them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace web {

// The fields of /proc/self/stat that the process series come from, in the kernel's units.
struct ProcStat {
    std::uint64_t userTicks = 0;     // utime, clock ticks
    std::uint64_t systemTicks = 0;   // stime
    std::uint64_t startTicks = 0;    // starttime, ticks after boot
    std::uint64_t virtualBytes = 0;  // vsize
    std::int64_t residentPages = 0;  // rss
};

// One /proc/PID/stat line; nullopt when it is not one. The command name in parentheses may
// hold spaces and parentheses itself: the fields are counted from its last ')'.
std::optional<ProcStat> parseProcStat(std::string_view text);

// The "btime" line of /proc/stat: the boot's Unix time.
std::optional<std::uint64_t> parseBootTime(std::string_view text);

struct ProcessFigures {
    std::optional<double> cpuSeconds;
    std::optional<double> virtualBytes;
    std::optional<double> residentBytes;
    std::optional<double> startTimeSeconds;
    std::optional<std::int64_t> openFds;
    std::optional<std::int64_t> maxFds;
};

// What can be read now; a figure whose file cannot be read stays empty.
ProcessFigures readProcessFigures();

}  // namespace web
