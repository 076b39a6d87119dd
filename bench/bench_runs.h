#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Google Benchmark's Initialize with the benchmarks' runs interleaved at random, so that a slow
// spell of a shared machine falls on all of them alike (a later
// --benchmark_enable_random_interleaving on the command line wins). False, with the arguments
// named on stderr, when some are not the library's.
bool initializeInterleaved(int argc, char** argv);

// The console report, keeping each benchmark's real time per iteration by its name with its
// argument ("BM_Pass", "BM_Pass/10"): the fastest of its runs, and the median its repetitions
// report. 0 for a benchmark that did not run.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    double fastest(const std::string& name) const;
    double median(const std::string& name) const;

private:
    std::map<std::string, double> fastest_, median_;
};

}  // namespace bench
