#include "bounded_child.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <fstream>
#include <string>

namespace dbftest {

namespace {

// VmSize of this process, in bytes (0 when unknown).
unsigned long long addressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    unsigned long long kib = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kib;
            return kib * 1024;
        }
        // Skips the rest of the line, so that the next word read is again a label and not a value.
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

void writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

ChildOutcome runBounded(std::string (*work)(void*), void* context, unsigned seconds, unsigned long long extraBytes) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {false, "no pipe", ""};
    const pid_t pid = ::fork();
    if (pid < 0) return {false, "no fork", ""};
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The bound counts from what the child already holds (sanitizers reserve a lot).
        const rlimit limit{addressSpaceBytes() + extraBytes, addressSpaceBytes() + extraBytes};
        ::setrlimit(RLIMIT_AS, &limit);
        ::alarm(seconds);
        std::string message;
        try {
            message = work(context);
        } catch (const std::exception& e) {
            message = std::string("unexpected exception: ") + e.what();
        }
        writeAll(pipeFds[1], message);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildOutcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 5);
    char buffer[4096];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            outcome.how = "timed out";
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        outcome.message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (outcome.how.empty()) {
        if (WIFSIGNALED(status))
            outcome.how = WTERMSIG(status) == SIGALRM ? "timed out" : "signal " + std::to_string(WTERMSIG(status));
        else if (WEXITSTATUS(status) != 0)
            outcome.how = "exit " + std::to_string(WEXITSTATUS(status));
        else
            outcome.finished = true;
    }
    return outcome;
}

}  // namespace dbftest
