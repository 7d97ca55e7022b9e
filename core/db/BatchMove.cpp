#include "core/db/BatchMove.h"
