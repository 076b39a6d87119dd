#include "core/journal_prefix.h"

namespace uchet {

std::string journalPrefix(Priority priority) { return "<" + std::to_string(static_cast<int>(priority)) + ">"; }

}  // namespace uchet
