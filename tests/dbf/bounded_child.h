#pragma once

// Runs a piece of work in a child process under a time and a memory bound, so that a test of a
// hostile file can show that the work ends, and ends with a message, instead of hanging the
// suite or eating the machine's memory.
#include <string>

namespace dbftest {

struct ChildOutcome {
    bool finished = false;  // exited normally; otherwise killed (see how)
    std::string how;        // "", or "timed out", "signal N", "exit N"
    std::string message;    // what the work returned
};

// `work` runs in a child whose address space may grow by at most extraBytes beyond what it
// holds at the fork, and which is killed after `seconds`. Its return value comes back as the
// message.
ChildOutcome runBounded(std::string (*work)(void*), void* context, unsigned seconds, unsigned long long extraBytes);

}  // namespace dbftest
