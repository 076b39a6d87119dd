#include "core/env.h"

#include <thread>

namespace uchet {

Env::WallTime MachineEnv::wallNow() { return std::chrono::system_clock::now(); }
Env::SteadyTime MachineEnv::steadyNow() { return std::chrono::steady_clock::now(); }
void MachineEnv::sleepFor(std::chrono::nanoseconds duration) { std::this_thread::sleep_for(duration); }

StartedAtEnv::StartedAtEnv(Env& base, const LocalDateTime& start)
    : base_(base), offset_(base.instantAt(start) - base.wallNow()) {}

LocalDateTime SystemClock::now() { return systemEnv().localNow(); }

LocalDateTime localDateTimeAt(std::chrono::system_clock::time_point instant) { return systemEnv().localAt(instant); }

}  // namespace uchet
