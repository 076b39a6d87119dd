// The year statement as the accountant makes it (uchet-report over a whole year of both lines)
// against the floor of reading the same two tables: a process that maps both files and sums
// COUNT over every record (statement_floor: plain C on the C library alone, whose start is a
// process's shortest). The tables are marked as long at rest once written, as a year's tables
// are when the statement is made. Every run is a process of its own, timed from its start to its end
// (wall) and by the processor time the system gives it (user + system), with its peak resident
// size; the runs of all kinds are interleaved, so that a slow spell of a shared machine falls on
// all of them alike. Prints the fastest of the runs of each kind and its ratios to the floor's:
// on all the processors the process may use, and held to one (sched_setaffinity before the
// exec). Then the same statement over tables of 2, 4 and 8 times the records (each minute
// written that many times), whose time and peak memory should grow in proportion.
//
// Given --report more than once, each uchet-report's runs are interleaved with the others' and
// printed under its number (json#2...), to compare two builds in one sitting.
//
//   statement_bench [--runs N] [--report PATH-TO-uchet-report]... [--keep DIR (the tables left there)]
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/env.h"
#include "core/formats.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "fixture_tables.h"
#include "year_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2011;
constexpr std::int32_t kFirstCode = 100;

struct Times {
    double wallMs = 0, cpuMs = 0, peakMiB = 0;
};

// One process run to its end; its output to `out` (or nowhere).
Times runProcess(const std::vector<std::string>& args, bool oneCpu, const fs::path& out = "/dev/null") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    cpu_set_t one;
    CPU_ZERO(&one);
    if (oneCpu) {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ::sched_getaffinity(0, sizeof allowed, &allowed);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &allowed)) {
                CPU_SET(c, &one);
                break;
            }
        }
    }
    const auto started = uchet::systemEnv().steadyNow();
    const pid_t child = ::fork();
    if (child == 0) {
        if (oneCpu) ::sched_setaffinity(0, sizeof one, &one);
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) ::dup2(fd, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const auto ended = uchet::systemEnv().steadyNow();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", args[0].c_str(), status);
        std::exit(1);
    }
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return {std::chrono::duration<double, std::milli>(ended - started).count(), ms(usage.ru_utime) + ms(usage.ru_stime),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// A copy of a table with each record written `times` times over, one after the other.
void multiplied(const fs::path& from, const fs::path& to, std::uint32_t times) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t count = b[4] | (b[5] << 8) | (b[6] << 16) | (std::uint32_t{b[7]} << 24);
    const std::uint32_t header = b[8] | (b[9] << 8), length = b[10] | (b[11] << 8);
    std::string out = bytes.substr(0, header);
    const std::uint32_t total = count * times;
    for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<char>((total >> (8 * i)) & 0xFF);
    out.reserve(header + std::size_t{total} * length + 1);
    for (std::uint32_t r = 0; r < count; ++r)
        for (std::uint32_t k = 0; k < times; ++k) out.append(bytes, header + std::size_t{r} * length, length);
    out.push_back(0x1A);
    std::ofstream(to, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

struct Kind {
    std::string name;
    std::vector<std::string> args;
    bool oneCpu = false;
    fs::path out = "/dev/null";
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 20;
    std::vector<std::string> reports;
    std::string kept;  // a directory to write the tables to and leave them in
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--report") reports.push_back(argv[i + 1]);
        if (std::string(argv[i]) == "--keep") kept = argv[i + 1];
    }
    if (reports.empty()) reports.push_back(UCHET_REPORT_BINARY);
    const fs::path root =
        kept.empty() ? fs::temp_directory_path() / ("uchet-statement-bench-" + std::to_string(std::random_device{}()))
                     : fs::path(kept);
    const std::vector<std::uint32_t> scales = {1, 2, 4, 8};
    std::map<std::uint32_t, fs::path> dirs;
    std::map<std::uint32_t, std::vector<std::string>> tables;
    const auto& lines = stats::lineSpecs();
    for (const std::uint32_t scale : scales) {
        dirs[scale] = root / ("x" + std::to_string(scale));
        for (const auto& line : lines)
            tables[scale].push_back(
                (dirs[scale] / (std::string(line.TablePrefix) + std::to_string(kYear) + ".dbf")).string());
    }
    // Written by a child of its own: the runs forked later would otherwise start with this
    // process's peak (the tables' bytes) as theirs.
    if (const pid_t writer = ::fork(); writer == 0) {
        for (const std::uint32_t scale : scales) {
            fs::create_directories(dirs[scale]);
            bench::writeReferenceTables(dirs[scale], bench::yearLists(kYear, kFirstCode));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (scale == 1) {
                    const unsigned seed = static_cast<unsigned>(i) * 3;
                    bench::writeYearTable(tables[1][i], kYear, static_cast<int>(seed), kFirstCode,
                                          [&](std::uint32_t record) {
                                              return record % 9 == 0 ? 0u : 20 + (record * 13 + seed) % 11;
                                          });
                } else {
                    multiplied(tables[1][i], tables[scale][i], scale);
                }
            }
            for (const auto& entry : fs::directory_iterator(dirs[scale])) fixture::leftAlone(entry.path());
        }
        ::_exit(0);
    } else {
        int status = 0;
        ::waitpid(writer, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    const auto statement = [&](std::uint32_t scale, const char* format, const std::string& report) {
        std::vector<std::string> args = {report,
                                         "--from-date",
                                         "2011-01-01",
                                         "--to-date",
                                         "2011-12-31",
                                         "--format",
                                         format,
                                         "--data",
                                         dirs[scale].string(),
                                         "--now",
                                         "2012-01-10 12:00:00.000"};
        if (std::string(format) == "xlsx") args.insert(args.end(), {"--output", (root / "year.xlsx").string()});
        return args;
    };
    const auto floorOf = [&](std::uint32_t scale) {
        std::vector<std::string> args = {STATEMENT_FLOOR_BINARY};
        args.insert(args.end(), tables[scale].begin(), tables[scale].end());
        return args;
    };
    std::vector<Kind> kinds = {{"floor", floorOf(1)}, {"floor_one_cpu", floorOf(1), true}};
    for (std::size_t r = 0; r < reports.size(); ++r) {
        const std::string tag = r == 0 ? "" : "#" + std::to_string(r + 1);
        const std::string& report = reports[r];
        kinds.push_back({"json" + tag, statement(1, "json", report)});
        kinds.push_back({"json_one_cpu" + tag, statement(1, "json", report), true});
        kinds.push_back({"xlsx" + tag, statement(1, "xlsx", report)});
        kinds.push_back({"xlsx_one_cpu" + tag, statement(1, "xlsx", report), true});
    }
    for (const std::uint32_t scale : scales) {
        if (scale == 1) continue;
        kinds.push_back({"floor_x" + std::to_string(scale), floorOf(scale)});
        for (std::size_t r = 0; r < reports.size(); ++r)
            kinds.push_back({"json_x" + std::to_string(scale) + (r == 0 ? "" : "#" + std::to_string(r + 1)),
                             statement(scale, "json", reports[r])});
    }
    std::map<std::string, Times> best;
    std::mt19937 random(1);
    std::vector<std::size_t> order(kinds.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t i = 0; i < order.size(); ++i) runProcess(kinds[i].args, kinds[i].oneCpu);  // warm the cache
    for (int run = 0; run < runs; ++run) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t k : order) {
            const Times t = runProcess(kinds[k].args, kinds[k].oneCpu);
            auto [it, added] = best.try_emplace(kinds[k].name, t);
            if (!added) {
                it->second.wallMs = std::min(it->second.wallMs, t.wallMs);
                it->second.cpuMs = std::min(it->second.cpuMs, t.cpuMs);
                it->second.peakMiB = std::max(it->second.peakMiB, t.peakMiB);
            }
        }
    }
    if (kept.empty()) fs::remove_all(root);

    std::printf("%-16s %9s %9s %10s %10s %9s\n", "run (fastest of", "wall ms", "cpu ms", "wall/floor", "cpu/floor",
                "peak MiB");
    for (const Kind& kind : kinds) {
        const Times& t = best[kind.name];
        std::string floorName = "floor";
        if (kind.oneCpu) floorName = "floor_one_cpu";
        if (const auto x = kind.name.find("_x"); x != std::string::npos)
            floorName = "floor" + kind.name.substr(x, kind.name.find('#') - x);
        const Times& f = best[floorName];
        std::printf("%-16s %9.2f %9.2f %10.2f %10.2f %9.1f\n", kind.name.c_str(), t.wallMs, t.cpuMs,
                    t.wallMs / f.wallMs, t.cpuMs / f.cpuMs, t.peakMiB);
    }
    std::printf(
        "runs of each: %d; targets: json wall/floor <= 1.3, json_one_cpu wall/floor <= 2.5, "
        "xlsx wall/floor <= 2, peak < 16 MiB\n",
        runs);
    return 0;
}
