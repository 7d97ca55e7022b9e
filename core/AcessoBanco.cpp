#include "core/AcessoBanco.h"
