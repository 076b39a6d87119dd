#include "core/env.h"

namespace uchet {

StartedAtEnv::StartedAtEnv(Env& base, const LocalDateTime& start)
    : base_(base), offset_(base.instantAt(start) - base.wallNow()) {}

LocalDateTime SystemClock::now() { return systemEnv().localNow(); }

LocalDateTime localDateTimeAt(std::chrono::system_clock::time_point instant) { return systemEnv().localAt(instant); }

}  // namespace uchet
