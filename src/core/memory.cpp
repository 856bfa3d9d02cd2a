#include "core/memory.h"

// Aligned to its size, mem lies at 2000H or above in any address space: the
// browser build's translated code finds address a at a + (&mem[0] - 2000H),
// an offset that WebAssembly needs to be positive.
alignas(MEM_SIZE) unsigned char mem[MEM_SIZE];
