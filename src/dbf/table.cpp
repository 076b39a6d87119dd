#include "dbf/table.h"
