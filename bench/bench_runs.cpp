#include "bench_runs.h"

#include <algorithm>

namespace bench {

namespace {

std::string nameOf(const benchmark::BenchmarkReporter::Run& run) {
    return run.run_name.args.empty() ? run.run_name.function_name
                                     : run.run_name.function_name + "/" + run.run_name.args;
}

double find(const std::map<std::string, double>& times, const std::string& name) {
    const auto it = times.find(name);
    return it == times.end() ? 0.0 : it->second;
}

}  // namespace

bool initializeInterleaved(int argc, char** argv) {
    static std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

void TimesReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& run : runs) {
        const double seconds = run.GetAdjustedRealTime();
        if (run.run_type == Run::RT_Iteration) {
            const auto [it, added] = fastest_.try_emplace(nameOf(run), seconds);
            if (!added) it->second = std::min(it->second, seconds);
        } else if (run.aggregate_name == "median") {
            median_[nameOf(run)] = seconds;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double TimesReporter::fastest(const std::string& name) const { return find(fastest_, name); }
double TimesReporter::median(const std::string& name) const { return find(median_, name); }

}  // namespace bench
