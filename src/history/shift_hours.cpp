#include "history/shift_hours.h"

namespace history {

std::optional<ShiftHours> readShift(std::string_view text) {
    if (text.size() != 11 || text[5] != '-') return std::nullopt;
    const std::string_view from = text.substr(0, 5), to = text.substr(6);
    if (uchet::minuteOfDay(from) < 0 || uchet::minuteOfDay(to) < 0) return std::nullopt;
    return ShiftHours{std::string(from), std::string(to)};
}

}  // namespace history
