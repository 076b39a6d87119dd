#include "win/windows_journal.h"

#include <windows.h>

#include "journal_messages_windows.h"

#include "win/console_text.h"
#include "win/wide_text.h"

namespace win {
namespace {

WORD eventType(uchet::Priority priority) {
    switch (priority) {
        case uchet::Priority::Error: return EVENTLOG_ERROR_TYPE;
        case uchet::Priority::Warning: return EVENTLOG_WARNING_TYPE;
        case uchet::Priority::Info: break;
    }
    return EVENTLOG_INFORMATION_TYPE;
}

}  // namespace

WindowsJournal::WindowsJournal(const wchar_t* source) : eventSource_(RegisterEventSourceW(nullptr, source)) {}

WindowsJournal::~WindowsJournal() {
    if (eventSource_) DeregisterEventSource(static_cast<HANDLE>(eventSource_));
}

void WindowsJournal::write(uchet::Priority priority, const std::string& line) {
    writeStandardError(line);
    const std::wstring wide = wideText(line);
    OutputDebugStringW(wide.c_str());
    if (eventSource_) {
        std::wstring text = wide;
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
        const wchar_t* strings[] = {text.c_str()};
        ReportEventW(static_cast<HANDLE>(eventSource_), eventType(priority), 0, UCHET_JOURNAL_LINE, nullptr, 1, 0,
                     strings, nullptr);
    }
}

}  // namespace win
