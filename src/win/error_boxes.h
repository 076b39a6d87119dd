#pragma once

// The board's error box: a message box titled with the program's name, shown while the board
// goes on. A message box runs its own modal loop, and one run from the board's thread would
// stack a box per failing minute inside the timer handler; so the box runs on a thread of its
// own and the board only tracks it. At most one box waits at a time: a pass that fails while
// one is open shows nothing more (the journal has every error), so boxes never pile up on an
// unattended hall PC.

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace win {

class ErrorBox {
public:
    // `notify` hears `closedMessage` once the operator has confirmed the box.
    ErrorBox(HWND notify, UINT closedMessage) : notify_(notify), closedMessage_(closedMessage) {}
    ~ErrorBox() { close(); }
    ErrorBox(const ErrorBox&) = delete;
    ErrorBox& operator=(const ErrorBox&) = delete;

    // Opens the box with `message` unless one waits already; false when one did.
    bool show(const std::string& message);
    // Whether a box waits for its OK.
    bool waiting() const;
    // The message of the waiting box (empty when none).
    const std::string& message() const { return message_; }
    // Ends a waiting box (shut-down; the start-up loading that succeeded at last), within a
    // bound; after the operator's OK, collects its thread.
    void close();

private:
    struct Shown;
    HWND notify_;
    UINT closedMessage_;
    std::shared_ptr<Shown> shown_;
    std::thread thread_;
    std::string message_;
};

}  // namespace win
