// uchet-web: the board as a read-only web service. One pass thread runs the refresh pass on
// its own timer and publishes each result; one I/O thread answers requests from the last one.
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "web/access_log.h"
#include "web/board_store.h"
#include "cli/version.h"
#include "core/env.h"
#include "core/clock.h"
#include "core/config_home.h"
#include "core/shown_text.h"
#include "core/journal.h"
#include "web/pass_source.h"
#include "web/program_name.h"
#include "server.h"
#include "service_host.h"
#include "stop_requests.h"
#include "web/site.h"
#include "web/token.h"
#include "web_options.h"

namespace {

constexpr int kExitCannotServe = 1;
// Stopped, but a history request's or the refresh pass's table work had not ended within
// kStopBound (a hung network share): ended without waiting longer, so that a stop has a bound.
constexpr int kExitStopStuck = 3;
constexpr std::chrono::seconds kStopBound{10};

constexpr const char* kTahomaRegularFile = "/usr/share/wine/fonts/tahoma.ttf";
constexpr const char* kTahomaBoldFile = "/usr/share/wine/fonts/tahomabd.ttf";

std::string readWholeFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
}

bool isLoopback(const boost::asio::ip::address& address) { return address.is_loopback(); }

// The service's one journal writer (stderr, which systemd takes to the journal): whole lines
// from any thread, never two mixed.
void writeJournalLine(const std::string& line) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    uchet_web::writeServiceLog(line);
}

void journal(uchet::Env& env, const uchet::JournalEntry& entry) {
    writeJournalLine(uchet::journalLine(web::kProgramName, env.localNow(), entry));
}

// A start-up warning, with its priority for the journal.
void warn(uchet::Env& env, const std::string& message) {
    journal(env, {uchet::Priority::Warning, "warning: " + message});
}

void runPasses(uchet::Env& env, web::PassSource& source, web::BoardStore& store, int refreshMs) {
    auto next = env.steadyNow() + std::chrono::milliseconds(refreshMs);
    while (true) {
        if (!store.waitUntil(next)) return;
        const auto runOne = [&](const web::WindowTexts& window) {
            const auto previous = store.current(window);
            store.publish(window, web::nextState(previous.get(), source.run(window), refreshMs));
        };
        if (env.steadyNow() >= next) {
            for (const web::WindowTexts& window : store.windowsToRun()) runOne(window);
            next += std::chrono::milliseconds(refreshMs);
            // Behind by more than a period (a long pass, a suspended machine): one pass, not a burst.
            if (next < env.steadyNow()) next = env.steadyNow() + std::chrono::milliseconds(refreshMs);
        }
        // New windows one at a time, each address in turn, until a pass falls due again: a
        // client asking new windows without end keeps this thread busy, not the others waiting.
        while (env.steadyNow() < next) {
            const auto window = store.nextPending();
            if (!window) break;
            runOne(*window);
        }
    }
}

// The service itself, once its command line is read.
int serve(const web::WebOptions& options, const cli::CommandLine& commandLine) {
    // The machine's clocks, or with --now a wall clock started at that instant: every part of
    // the service reads this one.
    std::optional<uchet::StartedAtEnv> startedAt;
    if (options.now) startedAt.emplace(uchet::systemEnv(), *options.now);
    uchet::Env& env = startedAt ? static_cast<uchet::Env&>(*startedAt) : uchet::systemEnv();

    history::StatementParties parties;
    try {
        parties = history::statementParties(options.statement, uchet::userSettingsFile());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", commandLine.refusal(uchet::shownText(error.what())).c_str());
        return cli::kExitUsage;
    }

    web::AccessToken token;
    if (options.tokenFile) {
        try {
            token = web::AccessToken(web::readTokenFile(*options.tokenFile));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", commandLine.refusal(error.what()).c_str());
            return cli::kExitUsage;
        }
    }

    std::optional<web::AccessLog> accessLog;
    if (options.accessLog) {
        try {
            accessLog.emplace(env, *options.accessLog, token.required() ? token.value() : std::string(),
                              writeJournalLine);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", commandLine.refusal(error.what()).c_str());
            return cli::kExitUsage;
        }
    }

    web::BoardStore store({options.fromText, options.toText}, env);
    web::Site site{store,
                   env,
                   token,
                   cli::kVersion,
                   options.refreshMs,
                   readWholeFile(kTahomaRegularFile),
                   readWholeFile(kTahomaBoldFile)};
    site.dataDirectory = options.dataDirectory;
    site.parties = parties;
    web::RefusedConnections refusedConnections;
    site.refusedConnections = &refusedConnections;
    site.accessLog = accessLog ? &*accessLog : nullptr;
    site.journal = [&env](const uchet::JournalEntry& entry) { journal(env, entry); };
    if (!site.servesFonts()) {
        warn(env, std::string("the Tahoma-metric fonts ") + kTahomaRegularFile + " and " + kTahomaBoldFile +
                      " are missing (package fonts-wine); pages fall back to the browser's sans");
    }

    boost::asio::io_context io(1);
    std::optional<web::Server> server;
    const auto address = boost::asio::ip::make_address(options.listenAddress);
    try {
        web::ServerLimits limits;
        limits.maxConnectionsPerAddress = options.connectionsPerAddress;
        server.emplace(io, boost::asio::ip::tcp::endpoint(address, options.listenPort), site,
                       web::HostNames::forListening(options.listenAddress, options.allowedHosts), limits,
                       accessLog ? &*accessLog : nullptr);
    } catch (const std::exception& error) {
        journal(env, {uchet::Priority::Error, "cannot listen on " + options.listenAddress + ":" +
                                                  std::to_string(options.listenPort) + ": " + error.what()});
        return kExitCannotServe;
    }
    if (!isLoopback(address) && !token.required()) {
        warn(env, "listening on " + options.listenAddress +
                      " without --token-file: anyone who can reach this address sees the board");
    }

    // Caught from here on, so that a stop during the first pass is clean too.
    const auto stopRequests = uchet_web::awaitStopRequests(
        io,
        [&] {
            server->stop();
            store.stop();
            io.stop();
        },
        [&] {
            if (accessLog) accessLog->reopen();
        });

    // As at the board's start-up: the reference tables once, then a first pass before serving.
    web::PassSource source(env, options.dataDirectory);
    source.setJournal(store.defaultWindow(), writeJournalLine);
    source.loadReferenceLists();
    // A restart does not call a dead logger back: the lines' standing when the last window
    // closed, from the tables, is where the first pass starts from.
    const std::optional<web::PassSnapshot> windowEnd = source.runAtLastWindowEnd(store.defaultWindow());
    const std::optional<web::BoardState> standing =
        windowEnd ? std::optional(web::standingAtWindowEnd(*windowEnd)) : std::nullopt;
    store.publish(store.defaultWindow(), web::nextState(standing ? &*standing : nullptr,
                                                        source.run(store.defaultWindow()), options.refreshMs));

    server->start();
    const auto endpoint = server->localEndpoint();
    const std::string host =
        endpoint.address().is_v6() ? "[" + endpoint.address().to_string() + "]" : endpoint.address().to_string();
    std::printf("uchet-web: serving http://%s:%u/\n", host.c_str(), static_cast<unsigned>(endpoint.port()));
    std::fflush(stdout);

    std::promise<void> passesEnded;
    std::future<void> passesDone = passesEnded.get_future();
    std::thread passes([&] {
        runPasses(env, source, store, options.refreshMs);
        passesEnded.set_value();
    });
    io.run();
    store.stop();
    // One bound for the whole stop: the history workers, then the pass under way.
    const auto deadline = std::chrono::steady_clock::now() + kStopBound;
    const auto endStuck = [&env](const char* what) {
        journal(env, {uchet::Priority::Error, std::string("stopping: ") + what + " did not end within " +
                                                  std::to_string(kStopBound.count()) + " s; ending without it"});
        std::_Exit(kExitStopStuck);  // its thread still uses the site: nothing may be destroyed under it
    };
    if (!server->joinWorkers(kStopBound)) endStuck("a history request's table reading");
    if (passesDone.wait_until(deadline) != std::future_status::ready) endStuck("the refresh pass's table reading");
    passes.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    web::WebOptions options;
    uchet_web::ServiceOptions service;
    auto commandLine = web::webCommandLine(options);
    uchet_web::addServiceOptions(commandLine, service);
    if (const auto status = commandLine.settle(argc, argv, [&] { web::takeRefreshFromEnvironment(options); })) {
        return *status;
    }
    return uchet_web::runAsAsked(service, [&] { return serve(options, commandLine); });
}
