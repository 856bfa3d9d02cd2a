#include "core/memory.h"

unsigned char mem[8192];
