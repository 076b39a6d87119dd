// The table layer on a full year of one line: a refresh pass's open on a one-day range +
// walk, against the floor of reading the file's bytes once. Prints the medians, the layer's
// peak heap per record of the file, and last `ratio_to_floor: X`.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "core/data_alias.h"
#include "core/calendar.h"
#include "core/formats.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "dbfwrite/dbf_writer.h"

// --- Heap accounting: every allocation carries its size in front of it. -------------------

namespace {
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
// As wide as the strictest ordinary alignment, so the address handed out after the prefix is
// aligned as well as the one malloc gave.
constexpr std::size_t kSizePrefix = alignof(std::max_align_t);

void* allocate(std::size_t size) {
    void* block = std::malloc(size + kSizePrefix);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = liveBytes += size;
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
    return static_cast<char*>(block) + kSizePrefix;
}

// Steps back over the prefix to the address malloc returned and takes the stored size off the live
// total; the peak stays.
void release(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - kSizePrefix;
    liveBytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}
}  // namespace

// These forms are replaced as a set: release reads a size in front of each block, so it must only
// get pointers that allocate made.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

// --- The year's table --------------------------------------------------------------------

namespace {

constexpr uchet::CalendarDate kFirstDay{2026, 1, 1};
constexpr int kDays = 365;
constexpr int kMinutesPerDay = 1440;
constexpr std::uint32_t kRecords = kDays * kMinutesPerDay;
constexpr uchet::CalendarDate kRangeDay{2026, 6, 15};
constexpr std::size_t kReadChunk = 1 << 20;

struct YearFile {
    std::filesystem::path dir;
    std::filesystem::path file;
    std::uint64_t bytes = 0;

    YearFile() {
        std::random_device random;
        dir = std::filesystem::temp_directory_path() / ("uchet-dbf-bench-" + std::to_string(random()));
        std::filesystem::create_directories(dir);
        file = dir / "41272026.dbf";
        const std::vector<dbfwrite::FieldSpec> fields = {{"DATE", 'D', 8, 0},  {"TIME", 'C', 5, 0},
                                                         {"KOD", 'N', 5, 0},   {"COUNT", 'N', 6, 0},
                                                         {"SMENA", 'N', 2, 0}, {"OPER", 'C', 12, 0},
                                                         {"SPEED", 'N', 8, 2}, {"STOP", 'L', 1, 0}};
        // The header of an empty table with the count patched in, then the records in one go.
        std::string bytesOut = dbfwrite::encodeTable(fields, {});
        bytesOut.pop_back();  // end-of-file mark
        for (int i = 0; i < 4; ++i) bytesOut[4 + i] = static_cast<char>((kRecords >> (8 * i)) & 0xFF);
        std::mt19937 rng(7);
        char time[6];
        for (int day = 0; day < kDays; ++day) {
            const std::string date = dbfwrite::dateValue(kFirstDay.addDays(day));
            for (int m = 0; m < kMinutesPerDay; ++m) {
                std::snprintf(time, sizeof time, "%02d:%02d", m / 60, m % 60);
                const auto count = static_cast<unsigned>(rng() % 60);
                bytesOut += dbfwrite::encodeRecord(fields, {{date, time, std::to_string(3 + rng() % 4),
                                                             count ? std::to_string(count) : "",
                                                             std::to_string(1 + m / 720), "operator",
                                                             std::to_string(count * 60) + ".00", count ? "F" : "T"}});
            }
        }
        bytesOut.push_back(0x1A);
        dbfwrite::writeFile(file, bytesOut);
        bytes = bytesOut.size();
    }
    ~YearFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Built on the first call; benchSession calls this while making its own static, so the session is
// destroyed before the directory goes.
YearFile& year() {
    static YearFile y;
    return y;
}

std::uint64_t readAllBytes(const std::filesystem::path& path) {
    std::vector<char> buffer(kReadChunk);
    std::ifstream in;
    // Set before open, while the standard library still accepts it: with no stream buffer, reads
    // go straight into the 1 MiB chunk.
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(path, std::ios::binary);
    std::uint64_t total = 0;
    // The last, short read fails the stream yet leaves gcount above 0, so its bytes still count;
    // the next read gets 0 and ends the loop.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        total += static_cast<std::uint64_t>(in.gcount());
        benchmark::DoNotOptimize(buffer.data());
    }
    return total;
}

// One line's part of a refresh pass; returns the records walked.
std::uint32_t lineTablePass(dbf::Session& session) {
    dbf::Table table("TableUchet", session);
    table.setDatabaseName(uchet::kDataAlias);
    table.setTableName("41272026.dbf");
    const std::string day = uchet::boardFormats().dateText(kRangeDay);
    // Both ends are the same day, so the walk should meet 1,440 records, which BM_OneDayRangeWalk
    // checks.
    table.openDateRange("DATE", day, day);
    std::uint32_t walked = 0;
    std::int64_t sum = 0;
    while (!table.eof()) {
        benchmark::DoNotOptimize(table.fieldByName("DATE").asString());
        benchmark::DoNotOptimize(table.fieldByName("TIME").asString());
        sum += table.fieldByName("KOD").asInteger();
        sum += table.fieldByName("COUNT").asInteger();
        ++walked;
        table.next();
    }
    benchmark::DoNotOptimize(sum);
    table.close();
    return walked;
}

dbf::Session& benchSession() {
    static dbf::Session session = [] {
        dbf::Session s(std::vector<std::filesystem::path>{});
        s.setAliasDirectory(uchet::kDataAlias, year().dir);
        return s;
    }();
    return session;
}

void BM_SequentialRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(readAllBytes(year().file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * year().bytes));
}

void BM_OneDayRangeWalk(benchmark::State& state) {
    std::uint32_t walked = 0;
    for (auto _ : state) walked = lineTablePass(benchSession());
    if (walked != kMinutesPerDay) state.SkipWithError("the range did not hold one day's minutes");
    // The whole file's size, as in BM_SequentialRead, so both rates are on one scale, though the
    // walk visits one day.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * year().bytes));
}

// Only aggregates reach the reporter, so main has to ask for median; fastest would give 0.
BENCHMARK(BM_SequentialRead)->Unit(benchmark::kMillisecond)->Repetitions(31)->ReportAggregatesOnly(true);
BENCHMARK(BM_OneDayRangeWalk)->Unit(benchmark::kMillisecond)->Repetitions(31)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initializeInterleaved(argc, argv)) return 1;
    year();
    readAllBytes(year().file);  // into the page cache

    // The layer's peak heap during one pass, beyond what was live before it.
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    lineTablePass(benchSession());
    const double perRecord = static_cast<double>(peakBytes.load() - before) / kRecords;

    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double floor = reporter.median("BM_SequentialRead");
    const double pass = reporter.median("BM_OneDayRangeWalk");
    std::printf("file: %u records, %llu bytes\n", kRecords, static_cast<unsigned long long>(year().bytes));
    std::printf("median sequential read: %.3f ms\n", floor);
    std::printf("median open on a one-day range + walk + close: %.3f ms\n", pass);
    std::printf("layer peak heap per record: %.3f bytes\n", perRecord);
    std::printf("ratio_to_floor: %.3f\n", floor > 0 ? pass / floor : 0.0);
    return 0;
}
