#pragma once

// uchet-web under the platform's service manager. On Linux systemd starts the program as it is
// (uchet-web.service), so there is nothing to do. On Windows the program registers itself with
// the service control manager (--install-service, with the options the service is to run with,
// under the low-privilege LocalService account, started at boot), removes that again
// (--remove-service), and runs as the service when the manager starts it (--service, written
// into the registration): the manager's stop is a stop request like Ctrl+C, and the journal's
// lines go to the Application event log (source uchet-web) besides the access log. One
// implementation per platform (service_host_posix.cpp, service_host_windows.cpp).

#include <functional>
#include <string>

#include "cli/command_line.h"

namespace uchet_web {

struct ServiceOptions {
    bool install = false;
    bool remove = false;
    bool service = false;
};

// The platform's service options on the command line (none on POSIX).
void addServiceOptions(cli::CommandLine& commandLine, ServiceOptions& options);

// Does what the options ask: installs or removes the service, or runs `serve` as the service
// or, without any of them, as it is. Returns the exit status.
int runAsAsked(const ServiceOptions& options, const std::function<int()>& serve);

// A journal line to the service manager's log while the program runs as a service (else nothing).
void writeServiceLog(const std::string& line);

// The stop a stop request makes (stop_requests.h), asked by the Windows service manager; defined
// by stop_requests_windows.cpp, Windows only.
void requestServiceStop();

// The time the service manager is told a stop may take: the program's own stop bound and some.
inline constexpr unsigned kServiceStopWaitMs = 15000;

}  // namespace uchet_web
