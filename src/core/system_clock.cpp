// The only place that asks the operating system for the local time.
#include <chrono>
#include <ctime>

#include "core/clock.h"

namespace uchet {

// Seconds and milliseconds come from the same stamp, so they cannot straddle a second boundary.
LocalDateTime SystemClock::now() {
    using namespace std::chrono;
    const auto stamp = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(stamp);
    const auto millis = duration_cast<milliseconds>(stamp.time_since_epoch()).count() % 1000;
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    // tm counts years from 1900 and months from 0. A leap second, which tm may give as 60, is held
    // at 59.
    return LocalDateTime{
        CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
        TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                  static_cast<int>(millis < 0 ? millis + 1000 : millis)}};
}

}  // namespace uchet
