#include "core/db/Query.h"
