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
#include "web/pass_loop.h"
#include "web/pass_source.h"
#include "web/server.h"
#include "web/program_name.h"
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

// What the service reads at start besides its command line: the statement's parties
// (uchet.ini), the access token's file and the access log's. Each is refused as a usage error.
struct Settings {
    history::StatementParties parties;
    web::AccessToken token;
    std::optional<web::AccessLog> accessLog;
};

// Fills `settings`; the exit status when one of them is refused.
std::optional<int> readSettings(const web::WebOptions& options, const cli::CommandLine& commandLine, uchet::Env& env,
                                Settings& settings) {
    try {
        settings.parties = history::statementParties(options.statement, uchet::userSettingsFile());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", commandLine.refusal(uchet::shownText(error.what())).c_str());
        return cli::kExitUsage;
    }
    try {
        if (options.tokenFile) settings.token = web::AccessToken(web::readTokenFile(*options.tokenFile));
        if (options.accessLog) {
            settings.accessLog.emplace(env, *options.accessLog,
                                       settings.token.required() ? settings.token.value() : std::string(),
                                       writeJournalLine);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", commandLine.refusal(error.what()).c_str());
        return cli::kExitUsage;
    }
    return std::nullopt;
}

// What every request is answered from.
web::Site siteOf(const web::WebOptions& options, Settings& settings, web::BoardStore& store, uchet::Env& env,
                 web::RefusedConnections& refusedConnections) {
    web::Site site{store,
                   env,
                   settings.token,
                   cli::kVersion,
                   options.refreshMs,
                   readWholeFile(kTahomaRegularFile),
                   readWholeFile(kTahomaBoldFile)};
    site.dataDirectory = options.dataDirectory;
    site.parties = settings.parties;
    site.refusedConnections = &refusedConnections;
    site.accessLog = settings.accessLog ? &*settings.accessLog : nullptr;
    site.journal = [&env](const uchet::JournalEntry& entry) { journal(env, entry); };
    if (!site.servesFonts()) {
        warn(env, std::string("the Tahoma-metric fonts ") + kTahomaRegularFile + " and " + kTahomaBoldFile +
                      " are missing (package fonts-wine); pages fall back to the browser's sans");
    }
    return site;
}

// The listening socket in `server`; false (said on the journal) when it cannot be had.
bool openServer(boost::asio::io_context& io, const web::WebOptions& options, const web::Site& site, Settings& settings,
                uchet::Env& env, std::optional<web::Server>& server) {
    const auto address = boost::asio::ip::make_address(options.listenAddress);
    try {
        web::ServerLimits limits;
        limits.maxConnectionsPerAddress = options.connectionsPerAddress;
        server.emplace(io, boost::asio::ip::tcp::endpoint(address, options.listenPort), site,
                       web::HostNames::forListening(options.listenAddress, options.allowedHosts), limits,
                       settings.accessLog ? &*settings.accessLog : nullptr);
    } catch (const std::exception& error) {
        journal(env, {uchet::Priority::Error, "cannot listen on " + options.listenAddress + ":" +
                                                  std::to_string(options.listenPort) + ": " + error.what()});
        return false;
    }
    if (!isLoopback(address) && !settings.token.required()) {
        warn(env, "listening on " + options.listenAddress +
                      " without --token-file: anyone who can reach this address sees the board");
    }
    return true;
}

// As at the board's start-up: the reference tables once, then a first pass before serving.
void openData(web::PassSource& source, web::BoardStore& store, int refreshMs) {
    source.setJournal(store.defaultWindow(), writeJournalLine);
    source.loadReferenceLists();
    // A restart does not call a dead logger back: the lines' standing when the last window
    // closed, from the tables, is where the first pass starts from.
    const std::optional<web::PassSnapshot> windowEnd = source.runAtLastWindowEnd(store.defaultWindow());
    const std::optional<web::BoardState> standing =
        windowEnd ? std::optional(web::standingAtWindowEnd(*windowEnd)) : std::nullopt;
    store.publish(store.defaultWindow(),
                  web::nextState(standing ? &*standing : nullptr, source.run(store.defaultWindow()), refreshMs));
}

// The address served, on standard output for whoever started the service.
void announce(const web::Server& server) {
    const auto endpoint = server.localEndpoint();
    const std::string host =
        endpoint.address().is_v6() ? "[" + endpoint.address().to_string() + "]" : endpoint.address().to_string();
    std::printf("uchet-web: serving http://%s:%u/\n", host.c_str(), static_cast<unsigned>(endpoint.port()));
    std::fflush(stdout);
}

// The pass thread (web::runPasses until the store stops), which a stop waits for with a bound.
class PassThread {
public:
    PassThread(uchet::Env& env, web::PassSource& source, web::BoardStore& store, int refreshMs)
        : thread_([this, &env, &source, &store, refreshMs] {
              web::runPasses(env, source, store, refreshMs);
              ended_.set_value();
          }) {}
    PassThread(const PassThread&) = delete;
    PassThread& operator=(const PassThread&) = delete;
    ~PassThread() {
        if (thread_.joinable()) thread_.join();
    }

    bool endsBy(std::chrono::steady_clock::time_point deadline) {
        return done_.wait_until(deadline) == std::future_status::ready;
    }

private:
    std::promise<void> ended_;
    std::future<void> done_ = ended_.get_future();
    std::thread thread_;
};

// After the I/O thread has returned and the store stopped: one bound for the whole stop, the
// history workers, then the pass under way. Past it the process ends at once.
int stopWithin(std::chrono::seconds bound, uchet::Env& env, web::Server& server, PassThread& passes) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const auto endStuck = [&env, bound](const char* what) {
        journal(env, {uchet::Priority::Error, std::string("stopping: ") + what + " did not end within " +
                                                  std::to_string(bound.count()) + " s; ending without it"});
        std::_Exit(kExitStopStuck);  // its thread still uses the site: nothing may be destroyed under it
    };
    if (!server.joinWorkers(bound)) endStuck("a history request's table reading");
    if (!passes.endsBy(deadline)) endStuck("the refresh pass's table reading");
    return 0;
}

// The service itself, once its command line is read.
int serve(const web::WebOptions& options, const cli::CommandLine& commandLine) {
    // The machine's clocks, or with --now a wall clock started at that instant: every part of
    // the service reads this one.
    std::optional<uchet::StartedAtEnv> startedAt;
    if (options.now) startedAt.emplace(uchet::systemEnv(), *options.now);
    uchet::Env& env = startedAt ? static_cast<uchet::Env&>(*startedAt) : uchet::systemEnv();

    Settings settings;
    if (const auto refused = readSettings(options, commandLine, env, settings)) return *refused;
    web::BoardStore store({options.fromText, options.toText}, env);
    web::RefusedConnections refusedConnections;
    const web::Site site = siteOf(options, settings, store, env, refusedConnections);
    boost::asio::io_context io(1);
    std::optional<web::Server> server;
    if (!openServer(io, options, site, settings, env, server)) return kExitCannotServe;

    // Caught from here on, so that a stop during the first pass is clean too.
    const auto stopRequests = uchet_web::awaitStopRequests(
        io,
        [&] {
            server->stop();
            store.stop();
            io.stop();
        },
        [&] {
            if (settings.accessLog) settings.accessLog->reopen();
        });
    web::PassSource source(env, options.dataDirectory);
    openData(source, store, options.refreshMs);

    server->start();
    announce(*server);
    PassThread passes(env, source, store, options.refreshMs);
    io.run();
    store.stop();
    return stopWithin(kStopBound, env, *server, passes);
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
