#pragma once

#include "core/ascii.h"

namespace dbf {

// The table layer's names fold their case as core's ASCII helpers do.
using uchet::asciiLower;
using uchet::equalsIgnoringCase;

}  // namespace dbf
