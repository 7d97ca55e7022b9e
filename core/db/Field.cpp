#include "core/db/Field.h"
