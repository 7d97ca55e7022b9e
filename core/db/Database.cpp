#include "core/db/Database.h"
