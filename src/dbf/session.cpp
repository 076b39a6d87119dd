#include "dbf/session.h"
