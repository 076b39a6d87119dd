// One whole refresh pass over two full-year line tables, against the floor of reading both
// files' bytes. Prints per list size the ratio of a pass to the floor, and last the worst one.
//
// The tables are written to a temporary directory, or to $UCHET_BENCH_DATA when set: kept there
// with reference tables of 1,000 rows, so that uchet-pass can be timed on the same files
// (uchet-pass --data DIR --now "2011-12-31 19:00:00" --from 20:00 --to 08:00).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_runs.h"
#include "core/clock.h"
#include "dbfwrite/dbf_writer.h"
#include "engine/pass_engine.h"
#include "refdata/reference_lists.h"
#include "stats/bottling_lines.h"
#include "year_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2011;
// The last evening of the year before 20:00, with an overnight window: the morning part, so
// the pass walks the last two days of the year.
const uchet::LocalDateTime kNow{{kYear, 12, 31}, {19, 0, 0, 0}};
constexpr const char* kFrom = "20:00";
constexpr const char* kTo = "08:00";
constexpr std::int32_t kFirstCode = 100;

fs::path dataDirectory() {
    if (const char* kept = std::getenv("UCHET_BENCH_DATA")) return kept;
    return fs::temp_directory_path() / ("uchet-pass-bench-" + std::to_string(std::random_device{}()));
}

refdata::ReferenceLists listsOf(int rows) {
    refdata::ReferenceLists lists;
    for (int i = 0; i < rows; ++i) {
        // Ten rows: codes 100, 200, ... 1000; a thousand rows: every code from 100 to 1099.
        const std::int32_t kod = kFirstCode + i * (1000 / rows);
        lists.volums.append({kod, 0.5 + (i % 4) * 0.5});
        lists.tarifs.append({"", kod, 1.25 + i % 3});
        lists.tarifs.append({uchet::boardFormats().dateText({kYear, 1 + i % 12, 1}), kod, 2.5 + i % 5});
    }
    return lists;
}

struct BenchData {
    fs::path directory;
    bool remove = false;
    std::array<fs::path, 2> lineFiles;
};

BenchData* gData = nullptr;

class DiscardLabels final : public stats::LabelSink {
public:
    void setLabelText(std::string_view, std::string_view text) override { written += text.size(); }
    std::size_t written = 0;
};

void BM_ReadBothFiles(benchmark::State& state) {
    std::vector<char> buffer;
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& file : gData->lineFiles) {
            std::ifstream in(file, std::ios::binary);
            buffer.resize(fs::file_size(file));
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            total += static_cast<std::size_t>(in.gcount());
        }
        benchmark::DoNotOptimize(total);
    }
}

void BM_Pass(benchmark::State& state) {
    uchet::FixedClock clock(kNow);
    engine::PassEngine passEngine(clock, engine::DataSettings{gData->directory, std::vector<fs::path>{}});
    passEngine.setReferenceLists(listsOf(static_cast<int>(state.range(0))));
    passEngine.setWindowTexts(kFrom, kTo);
    DiscardLabels labels;
    for (auto _ : state) {
        if (const auto result = passEngine.runPass(labels); !result.ok()) {
            state.SkipWithError(result.message.c_str());
            break;
        }
    }
    benchmark::DoNotOptimize(labels.written);
}

BENCHMARK(BM_ReadBothFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pass)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchData data;
    data.directory = dataDirectory();
    data.remove = std::getenv("UCHET_BENCH_DATA") == nullptr;
    fs::create_directories(data.directory);
    const auto& lines = stats::lineSpecs();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        data.lineFiles[i] = data.directory / (std::string(lines[i].TablePrefix) + std::to_string(kYear) + ".dbf");
        if (!fs::exists(data.lineFiles[i])) {
            const unsigned seed = static_cast<unsigned>(i) * 3;
            // The ten codes both reference lists hold.
            bench::writeYearTable(data.lineFiles[i], kYear, static_cast<int>(seed), kFirstCode,
                                  [&](std::uint32_t record) { return (record * 13 + seed) % 41; });
        }
    }
    if (!data.remove) bench::writeReferenceTables(data.directory, listsOf(1000));
    gData = &data;

    bench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (data.remove) fs::remove_all(data.directory);

    const double floor = reporter.fastest("BM_ReadBothFiles");
    if (floor == 0) return 0;
    double worst = 0;
    for (const int rows : {10, 1000}) {
        const double pass = reporter.fastest("BM_Pass/" + std::to_string(rows));
        if (pass == 0) continue;
        const double ratio = pass / floor;
        worst = std::max(worst, ratio);
        std::printf("pass_ratio_to_floor_%d_rows: %.2f\n", rows, ratio);
    }
    std::printf("pass_ratio_to_floor: %.2f\n", worst);
    return 0;
}
