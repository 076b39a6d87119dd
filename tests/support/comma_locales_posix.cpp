#include "process_locale.h"

namespace test_support {

const char* const kCommaLocales[2] = {"ru_RU.UTF-8", "de_DE.UTF-8"};

}  // namespace test_support
