#include "core/db/DataSet.h"
