#include "core/journal_prefix.h"

namespace uchet {

const char* journalPrefix(Priority priority) {
    switch (priority) {
        case Priority::Error: return "<3>";
        case Priority::Warning: return "<4>";
        case Priority::Info: return "<6>";
    }
    return "";
}

}  // namespace uchet
