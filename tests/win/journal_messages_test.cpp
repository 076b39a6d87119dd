// The event log shows a journal line through the message table of the program that wrote it
// (EventMessageFile names the program): the table must be linked into each program, and its one
// message must give back the line exactly, with nothing added (no line end, no prefix).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "journal_messages_windows.h"

namespace {

// What the Event Viewer shows for an event of `program` with the one insertion string `line`.
std::wstring shownInEventViewer(const wchar_t* program, const std::wstring& line) {
    HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return L"(cannot load the program's resources)";
    const DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>(line.c_str())};
    wchar_t* shown = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       module, UCHET_JOURNAL_LINE, 0, reinterpret_cast<wchar_t*>(&shown), 0,
                       reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(arguments)));
    std::wstring text = length ? std::wstring(shown, length) : L"(no message " + std::to_wstring(GetLastError()) + L")";
    LocalFree(shown);
    FreeLibrary(module);
    return text;
}

TEST(JournalMessages, EachProgramThatWritesTheEventLogShowsTheLineAsWritten) {
    const std::wstring line = L"uchet: warning: ПЭТ-12: нет данных с 14:00 (100% of 5 min)";
    for (const wchar_t* program : {UCHET_BOARD_EXE, UCHET_WEB_EXE}) {
        SCOPED_TRACE(testing::Message() << "program " << std::string(program, program + std::wcslen(program)));
        EXPECT_EQ(shownInEventViewer(program, line), line);
    }
}

}  // namespace
