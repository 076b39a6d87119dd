#include "refdata/reference_lists.h"
