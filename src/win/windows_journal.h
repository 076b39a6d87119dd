#pragma once

// The board's journal on Windows: each line goes to the Application event log under the source
// "uchet" (errors as errors, warnings as warnings, notes as information), to the debugger's
// output (OutputDebugString, which DebugView and Wine's +debugstr channel show), and to
// standard error when the board was started with one (a console, a file or a pipe).

#include <string>

#include "core/journal.h"

namespace win {

class WindowsJournal {
public:
    explicit WindowsJournal(const wchar_t* source);
    ~WindowsJournal();
    WindowsJournal(const WindowsJournal&) = delete;
    WindowsJournal& operator=(const WindowsJournal&) = delete;

    void write(uchet::Priority priority, const std::string& line);

private:
    void* eventSource_ = nullptr;
};

}  // namespace win
