#include "win/error_boxes.h"

#include <chrono>
#include <future>

#include "win/wide_text.h"

namespace win {
namespace {

constexpr const wchar_t* kTitle = L"uchet";
// How long closing a box may take before its thread is left to end by itself.
constexpr auto kCloseBound = std::chrono::seconds(5);

BOOL CALLBACK confirmBox(HWND window, LPARAM) {
    PostMessageW(window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

}  // namespace

struct ErrorBox::Shown {
    std::atomic<DWORD> threadId{0};
    std::atomic<bool> ended{false};
};

bool ErrorBox::waiting() const { return shown_ && !shown_->ended.load(); }

bool ErrorBox::show(const std::string& message) {
    if (waiting()) return false;
    close();  // collects the thread of a box confirmed already
    auto shown = std::make_shared<Shown>();
    std::promise<void> queueReady;
    std::future<void> ready = queueReady.get_future();
    thread_ = std::thread([shown, text = wideText(message), notify = notify_, closed = closedMessage_,
                           queueReady = std::move(queueReady)]() mutable {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for close()'s WM_QUIT
        shown->threadId = GetCurrentThreadId();
        queueReady.set_value();
        // Topmost, so that it is not lost behind the board, which covers the screen's middle.
        MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
        shown->ended = true;
        PostMessageW(notify, closed, 0, 0);
    });
    ready.wait();
    shown_ = std::move(shown);
    message_ = message;
    return true;
}

void ErrorBox::close() {
    if (!thread_.joinable()) {
        shown_.reset();
        message_.clear();
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kCloseBound;
    while (!shown_->ended.load() && std::chrono::steady_clock::now() < deadline) {
        // A box's modal loop ends at WM_QUIT; the OK covers a box that keeps it for later.
        PostThreadMessageW(shown_->threadId, WM_QUIT, 0, 0);
        EnumThreadWindows(shown_->threadId, confirmBox, 0);
        Sleep(20);
    }
    if (shown_->ended.load())
        thread_.join();
    else
        thread_.detach();  // the process ends around it
    shown_.reset();
    message_.clear();
}

}  // namespace win
