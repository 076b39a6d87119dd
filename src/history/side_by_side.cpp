#include "history/side_by_side.h"

#include <algorithm>

#include "core/processors.h"

namespace history {

std::size_t requestThreads() { return std::clamp<std::size_t>(uchet::processorsAllowed(), 1, 8); }

}  // namespace history
