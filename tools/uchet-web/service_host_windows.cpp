#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "core/argument_quoting.h"
#include "journal_messages_windows.h"
#include "service_host.h"

namespace uchet_web {
namespace {

constexpr const wchar_t* kServiceName = L"uchet-web";
constexpr const wchar_t* kDisplayName = L"uchet-web";
constexpr const wchar_t* kDescription =
    L"The production board of the bottling lines as a read-only web page, JSON API and Prometheus metrics";
// A built-in account with the least rights that still serves on the network (as an anonymous
// user): it reads the data directory when that grants read to Users or Everyone.
constexpr const wchar_t* kAccount = L"NT AUTHORITY\\LocalService";
constexpr const wchar_t* kEventSourceKey = L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\uchet-web";

SERVICE_STATUS_HANDLE statusHandle = nullptr;
SERVICE_STATUS status{};
const std::function<int()>* serveWork = nullptr;
int serveStatus = 0;
HANDLE eventSource = nullptr;

void report(DWORD state, DWORD exitCode = NO_ERROR, DWORD waitHintMs = 0) {
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWin32ExitCode = exitCode == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
    status.dwServiceSpecificExitCode = exitCode;
    status.dwWaitHint = waitHintMs;
    ++status.dwCheckPoint;
    SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI control(DWORD code, DWORD, void*, void*) {
    switch (code) {
        case SERVICE_CONTROL_STOP:
        case SERVICE_CONTROL_SHUTDOWN:
            report(SERVICE_STOP_PENDING, NO_ERROR, kServiceStopWaitMs);
            requestServiceStop();
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
        default: return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI serviceMain(DWORD, wchar_t**) {
    statusHandle = RegisterServiceCtrlHandlerExW(kServiceName, control, nullptr);
    if (!statusHandle) return;
    report(SERVICE_RUNNING);
    serveStatus = (*serveWork)();
    report(SERVICE_STOPPED, static_cast<DWORD>(serveStatus));
}

// What the service manager starts: this program with --service and the options given beside
// --install-service.
std::wstring programFile() {
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    return module;
}

std::wstring serviceCommandLine() {
    std::wstring line = uchet::quotedArgument(programFile()) + L" --service";
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; arguments && i < count; ++i) {
        if (std::wcscmp(arguments[i], L"--install-service") != 0) line += L" " + uchet::quotedArgument(arguments[i]);
    }
    LocalFree(arguments);
    return line;
}

int refused(const char* what) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "uchet-web: %s (Windows error %lu%s)\n", what, error,
                 error == ERROR_ACCESS_DENIED ? ": run it as an administrator" : "");
    return 1;
}

int install() {
    const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE);
    if (!manager) return refused("cannot open the service manager");
    const std::wstring line = serviceCommandLine();
    const SC_HANDLE service = CreateServiceW(manager, kServiceName, kDisplayName, SERVICE_CHANGE_CONFIG,
                                             SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                             line.c_str(), nullptr, nullptr, nullptr, kAccount, L"");
    if (!service) {
        const int result = refused(GetLastError() == ERROR_SERVICE_EXISTS
                                       ? "the service uchet-web is installed already (--remove-service first)"
                                       : "cannot install the service uchet-web");
        CloseServiceHandle(manager);
        return result;
    }
    SERVICE_DESCRIPTIONW description{const_cast<wchar_t*>(kDescription)};
    ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &description);
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    // The event log's source, so that the Event Viewer files the lines under uchet-web and shows
    // them through this program's message table.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kEventSourceKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const DWORD types = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;
        RegSetValueExW(key, L"TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&types), sizeof types);
        const std::wstring messages = programFile();
        RegSetValueExW(key, L"EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(messages.c_str()),
                       static_cast<DWORD>((messages.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    std::fprintf(stdout, "uchet-web: installed the service uchet-web, started at boot as LocalService: %ls\n",
                 line.c_str());
    return 0;
}

// Stops the service within its bound, then deletes it and its event source. A service that is
// not installed is nothing to remove (an uninstaller may run twice).
int remove() {
    const SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return refused("cannot open the service manager");
    const SC_HANDLE service = OpenServiceW(manager, kServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE);
    if (!service) {
        const bool missing = GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
        const int result = missing ? 0 : refused("cannot open the service uchet-web");
        if (missing) std::fputs("uchet-web: the service uchet-web is not installed\n", stdout);
        CloseServiceHandle(manager);
        return result;
    }
    SERVICE_STATUS now{};
    if (ControlService(service, SERVICE_CONTROL_STOP, &now)) {
        const ULONGLONG deadline = GetTickCount64() + kServiceStopWaitMs;
        while (QueryServiceStatus(service, &now) && now.dwCurrentState != SERVICE_STOPPED &&
               GetTickCount64() < deadline)
            Sleep(100);
    }
    const bool deleted = DeleteService(service) != 0;
    const int result = deleted ? 0 : refused("cannot remove the service uchet-web");
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kEventSourceKey);
    if (deleted) std::fputs("uchet-web: removed the service uchet-web\n", stdout);
    return result;
}

}  // namespace

void addServiceOptions(cli::CommandLine& commandLine, ServiceOptions& options) {
    commandLine.flag("--install-service",
                     "register uchet-web.exe as the Windows service uchet-web, started at boot under the "
                     "LocalService account, to run with the other options given here; its journal lines go "
                     "to the Application event log (source uchet-web). Needs an administrator",
                     options.install);
    commandLine.flag("--remove-service", "stop the Windows service uchet-web within its bound and remove it",
                     options.remove);
    commandLine.flag("--service", "run as the Windows service (the service manager gives this; not by hand)",
                     options.service);
}

int runAsAsked(const ServiceOptions& options, const std::function<int()>& serve) {
    if (options.install + options.remove + options.service > 1) {
        std::fputs("uchet-web: --install-service, --remove-service and --service exclude each other\n", stderr);
        return cli::kExitUsage;
    }
    if (options.install) return install();
    if (options.remove) return remove();
    if (!options.service) return serve();
    serveWork = &serve;
    eventSource = RegisterEventSourceW(nullptr, kServiceName);
    SERVICE_TABLE_ENTRYW table[] = {{const_cast<wchar_t*>(kServiceName), serviceMain}, {nullptr, nullptr}};
    const bool dispatched = StartServiceCtrlDispatcherW(table) != 0;
    if (eventSource) DeregisterEventSource(eventSource);
    eventSource = nullptr;
    if (!dispatched) {
        std::fputs("uchet-web: --service is given by the Windows service manager; to serve by hand leave it out\n",
                   stderr);
        return cli::kExitUsage;
    }
    return serveStatus;
}

void writeServiceLog(const std::string& line) {
    if (!eventSource) return;
    std::wstring text(static_cast<std::size_t>(
                          MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(),
                        static_cast<int>(text.size()));
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    const wchar_t* strings[] = {text.c_str()};
    const WORD type = line.find(": warning: ") != std::string::npos ? EVENTLOG_WARNING_TYPE : EVENTLOG_INFORMATION_TYPE;
    ReportEventW(eventSource, type, 0, UCHET_JOURNAL_LINE, nullptr, 1, 0, strings, nullptr);
}

}  // namespace uchet_web
