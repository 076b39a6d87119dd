// The history against the pass it stands for: a whole year of daily rows for both lines, and
// one shift's timeline, each against one full refresh pass over the same two full-year tables.
// Prints the ratios last (targets: a year's history at most 3 passes, a timeline at most 2).
// The history reads the two lines side by side, one thread each; the year is also timed on the
// calling thread alone, which is the work it does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "core/clock.h"
#include "dbf/session.h"
#include "dbf/table.h"
#include "history/history.h"
#include "history/timeline.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "stats/line_table.h"
#include "stats/refresh_pass.h"
#include "fixture_tables.h"
#include "year_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2011;
constexpr std::int32_t kFirstCode = 100;
const history::ShiftHours kShift{"08:00", "20:30"};
// After the day's window: the pass adds up the whole of it.
const uchet::LocalDateTime kNow{{kYear, 12, 31}, {21, 0, 0, 0}};

fs::path gDirectory;

class DiscardLabels final : public stats::LabelSink {
public:
    void setLabelText(std::string_view, std::string_view text) override { written += text.size(); }
    std::size_t written = 0;
};

void BM_Pass(benchmark::State& state) {
    const refdata::ReferenceLists lists = bench::yearLists(kYear, kFirstCode);
    dbf::Session session{std::vector<fs::path>{}};
    session.setAliasDirectory("Tolm", gDirectory);
    const auto& lines = stats::lineSpecs();
    dbf::Table pet{std::string(lines[0].LineTable), session};
    dbf::Table line1{std::string(lines[1].LineTable), session};
    stats::setUpLineTable(pet);
    stats::setUpLineTable(line1);
    uchet::FixedClock clock(kNow);
    const stats::FixedWindowTexts texts(kShift.fromText, kShift.toText);
    DiscardLabels labels;
    for (auto _ : state) stats::TimerTimer(stats::PassInputs{clock, texts, lists, {&pet, &line1}, labels});
    benchmark::DoNotOptimize(labels.written);
}

void BM_YearHistory(benchmark::State& state) {
    const refdata::ReferenceLists lists = bench::yearLists(kYear, kFirstCode);
    const history::HistoryRequest request{{kYear, 1, 1}, {kYear, 12, 31}, kShift};
    for (auto _ : state) {
        const auto h = history::readHistory(gDirectory, lists, request);
        benchmark::DoNotOptimize(h[1].back().totals.Packs);
    }
}

void BM_YearHistoryOneThread(benchmark::State& state) {
    const refdata::ReferenceLists lists = bench::yearLists(kYear, kFirstCode);
    const history::HistoryRequest request{{kYear, 1, 1}, {kYear, 12, 31}, kShift};
    for (auto _ : state) {
        const auto h = history::readHistory(gDirectory, lists, request, {1});
        benchmark::DoNotOptimize(h[1].back().totals.Packs);
    }
}

void BM_ShiftTimeline(benchmark::State& state) {
    const refdata::ReferenceLists lists = bench::yearLists(kYear, kFirstCode);
    for (auto _ : state) {
        const auto t = history::readShiftDetail(gDirectory, lists, {}, kNow.date, kShift, kNow);
        benchmark::DoNotOptimize(t.lines[1].figures.totals.Packs);
    }
}

// Each several times: the ratios take the fastest run of each, which is the least disturbed on
// a machine that others share.
BENCHMARK(BM_Pass)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_YearHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_YearHistoryOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_ShiftTimeline)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::initializeInterleaved(argc, argv)) return 1;
    gDirectory = fs::temp_directory_path() / ("uchet-history-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(gDirectory);
    const auto& lines = stats::lineSpecs();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // One minute in nine stands idle.
        const unsigned seed = static_cast<unsigned>(i) * 3;
        bench::writeYearTable(gDirectory / (std::string(lines[i].TablePrefix) + std::to_string(kYear) + ".dbf"), kYear,
                              static_cast<int>(seed), kFirstCode, [&](std::uint32_t record) {
                                  return record % 9 == 0 ? 0u : 20 + (record * 13 + seed) % 11;
                              });
    }
    for (const auto& entry : fs::directory_iterator(gDirectory)) fixture::leftAlone(entry.path());

    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(gDirectory);

    const auto time = [&](const char* name) { return reporter.fastest(name); };
    if (time("BM_Pass") > 0) {
        std::printf("year_history_to_pass: %.2f\n", time("BM_YearHistory") / time("BM_Pass"));
        std::printf("shift_timeline_to_pass: %.2f\n", time("BM_ShiftTimeline") / time("BM_Pass"));
        std::printf("year_history_one_thread_to_pass: %.2f\n", time("BM_YearHistoryOneThread") / time("BM_Pass"));
        std::printf("threads: %zu\n", history::requestThreads());
    }
    return 0;
}
