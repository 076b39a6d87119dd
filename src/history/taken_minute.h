#pragma once

#include <cstdint>

namespace history {

// What a shift takes from one minute record: what the figures add up and where the timeline
// puts it.
struct TakenMinute {
    std::int32_t Kod = 0;
    std::int32_t count = 0;
    std::int16_t minute = -1;  // uchet::minuteOfDay of its TIME text; -1 when that is not HH:MM

    bool operator==(const TakenMinute&) const = default;
};

}  // namespace history
