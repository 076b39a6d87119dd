#include <windows.h>

#include <cwchar>

#include "core/argument_quoting.h"
#include "core/path_text.h"
#include "run_program.h"

namespace test_support {
namespace {

HANDLE inheritableFile(const std::filesystem::path& path, bool write) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The caller's environment block, changed as `change` says (names compared as written).
std::wstring environmentBlock(const EnvironmentChange& change) {
    std::wstring block;
    wchar_t* const strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        const std::size_t equals = text.find(L'=', 1);  // "=C:=C:\" names start with '='
        if (change.drops(uchet::utf8Of(std::filesystem::path(text.substr(0, equals))))) continue;
        block += text;
        block.push_back(L'\0');
    }
    FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : change.with) {
        block += uchet::pathFromUtf8(name).wstring() + L"=" + uchet::pathFromUtf8(value).wstring();
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

}  // namespace

Outcome runProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const EnvironmentChange& environment, int seconds) {
    fixture::TempDir capture("program-capture");
    const std::filesystem::path programPath = uchet::pathFromUtf8(program);
    std::wstring command = uchet::quotedArgument(programPath.wstring());
    for (const auto& a : arguments) command += L" " + uchet::quotedArgument(uchet::pathFromUtf8(a).wstring());
    const HANDLE out = inheritableFile(capture / "out", true);
    const HANDLE err = inheritableFile(capture / "err", true);
    const HANDLE in = inheritableFile("NUL", false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION child{};
    Outcome outcome;
    std::wstring block = environmentBlock(environment);
    if (!CreateProcessW(programPath.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        block.data(), nullptr, &startup, &child)) {
        outcome.err = "[" + program + " could not be started: Windows error " + std::to_string(GetLastError()) + "]\n";
    } else {
        if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(seconds) * 1000) != WAIT_OBJECT_0) {
            TerminateProcess(child.hProcess, 1);
            WaitForSingleObject(child.hProcess, 5000);
            outcome.err = "\n[" + program + " did not finish within " + std::to_string(seconds) + " s]\n";
        } else {
            DWORD status = 0;
            GetExitCodeProcess(child.hProcess, &status);
            outcome.status = static_cast<int>(status);
        }
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    outcome.out = fileText(capture / "out");
    outcome.err = fileText(capture / "err") + outcome.err;
    return outcome;
}

}  // namespace test_support
