#include "stats/refresh_pass.h"
