#include "core/db/Table.h"
