#pragma once

#include <optional>
#include <string_view>

#include "core/calendar.h"

namespace uchet {

// The instant a command line gives (`--now`): "YYYY-MM-DD HH:MM:SS" with exactly these widths
// and an optional ".mmm". Read digit by digit, so it means the same under every locale;
// nullopt when it is not a real instant.
std::optional<LocalDateTime> readInstantText(std::string_view text);

}  // namespace uchet
