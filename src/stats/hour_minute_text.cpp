#include "stats/hour_minute_text.h"

namespace stats {

std::string HourMinuteText(std::string_view text) {
    // A one-digit hour puts the second colon fifth.
    const std::size_t length = text.size() >= 5 && text[4] == ':' ? 4 : 5;
    return std::string(text.substr(0, length));
}

}  // namespace stats
