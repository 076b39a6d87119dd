#include "core/journal_prefix.h"

namespace uchet {

std::string journalPrefix(Priority) { return {}; }

}  // namespace uchet
