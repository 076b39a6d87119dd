// uchet-logger: writes demo data the way the lines' counter logger does (see --help).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/path_text.h"
#include "core/stop_requests.h"
#include "logger/directory_check.h"
#include "logger/reference_tables.h"
#include "logger/simulation.h"
#include "logger_options.h"

namespace {

// Fills the lines' tables with simulated minutes, either as a backfill, in step with the wall
// clock, or at a chosen faster rate. main installs the signal handlers and reads the options, then
// run checks the directory, settles the first minute, writes the reference tables and steps one
// Simulation through the minutes. The three paces share the counter next, which is the first
// minute not yet written. The flag below is polled by the loops, so a stop takes effect between
// minutes and the summary is still printed.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop() { stopRequested = 1; }

// Sleeps until `until`, in short slices so that a stop request is honoured at once.
void sleepUntil(std::chrono::steady_clock::time_point until) {
    using namespace std::chrono;
    while (!stopRequested) {
        const auto now = steady_clock::now();
        if (now >= until) return;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(until - now, milliseconds(200)));
    }
}

void printSummary(const logger::Simulation& sim, const char* what) {
    for (const auto& line : sim.summary())
        std::fprintf(stderr, "uchet-logger: %s %u records to %s\n", what, line.written,
                     uchet::utf8Of(line.file).c_str());
}

int run(const logger::LoggerOptions& o) {
    using namespace logger;
    uchet::SystemClock clock;
    const MinuteIndex nowMinute = minuteIndexOf(clock.now());

    // Everything that could make it refuse is checked before the first byte is written.
    checkDataDirectory(o.dataDir);
    std::filesystem::create_directories(o.dataDir);
    Simulation sim(o.dataDir, o.seed);

    MinuteIndex start = o.from.value_or(nowMinute);
    if (o.pace == Pace::Fast && !o.from) start = sim.resumePoint(dateOf(nowMinute).year).value_or(nowMinute);

    for (const auto& file : writeDemoReferenceTables(o.dataDir, dateOf(start)))
        if (!o.quiet) std::fprintf(stderr, "uchet-logger: wrote %s\n", uchet::utf8Of(file).c_str());
    sim.prepareYear(dateOf(start).year);

    MinuteIndex next = start;
    switch (o.pace) {
        case Pace::BackfillOnly: {
            const MinuteIndex end = o.from ? o.to.value_or(nowMinute) : start;
            for (; next < end && !stopRequested; ++next) sim.writeMinute(next);
            if (!o.quiet) printSummary(sim, "appended");
            break;
        }
        case Pace::RealTime: {
            if (!o.quiet)
                std::fprintf(stderr,
                             "uchet-logger: appending one record per line as each minute ends; stop with Ctrl-C\n");
            // A minute's record is written once the minute is over, as the counter reports it.
            while (!stopRequested) {
                const MinuteIndex current = minuteIndexOf(clock.now());
                for (; next < current && !stopRequested; ++next) sim.writeMinute(next);
                const auto t = clock.now().time;
                const int msLeft = 60000 - (t.second * 1000 + t.millisecond);
                sleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(msLeft + 20));
            }
            if (!o.quiet) printSummary(sim, "appended");
            break;
        }
        case Pace::Fast: {
            using namespace std::chrono;
            const auto t0 = steady_clock::now();
            for (std::int64_t k = 0; !stopRequested && (!o.to || next < *o.to); ++k, ++next) {
                sim.writeMinute(next);
                sleepUntil(t0 + microseconds((k + 1) * 1000000 / o.minutesPerSecond));
            }
            if (!o.quiet) {
                printSummary(sim, "appended");
                std::fprintf(stderr, "uchet-logger: simulated up to %s\n", logger::instantText(next).c_str());
            }
            break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    uchet::onStopRequest(requestStop);
    logger::LoggerOptions options;
    if (const auto status =
            logger::loggerCommandLine(options, uchet::SystemClock().now()).settle(argc, argv, [&options] {
                logger::checkOptions(options);
            }))
        return *status;
    try {
        return run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uchet-logger: %s\n", e.what());
        return 1;
    }
}
