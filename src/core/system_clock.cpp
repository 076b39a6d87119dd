// The only place that asks the operating system for the local time.
#include <chrono>
#include <ctime>

#include "core/clock.h"

namespace uchet {

LocalDateTime localDateTimeAt(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    // to_time_t and duration_cast round toward zero, which before 1970 is the next second.
    const auto whole = floor<seconds>(instant);
    const std::time_t seconds = static_cast<std::time_t>(whole.time_since_epoch().count());
    const auto millis = floor<milliseconds>(instant - whole).count();
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return LocalDateTime{CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                         TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                                   static_cast<int>(millis)}};
}

LocalDateTime SystemClock::now() { return localDateTimeAt(std::chrono::system_clock::now()); }

}  // namespace uchet
