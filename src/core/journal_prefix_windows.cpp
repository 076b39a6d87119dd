#include "core/journal_prefix.h"

namespace uchet {

const char* journalPrefix(Priority) { return ""; }

}  // namespace uchet
