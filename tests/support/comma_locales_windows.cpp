#include "process_locale.h"

namespace test_support {

const char* const kCommaLocales[2] = {"Russian_Russia.1251", "German_Germany.1252"};

}  // namespace test_support
