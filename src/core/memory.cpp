#include "core/memory.h"

#ifdef __wasm__
// Translated code finds address a at a + (&mem[0] - 2000H), a constant
// offset that WebAssembly needs to be positive: aligned so, mem lies at
// 2000H or above.
alignas(MEM_SIZE) unsigned char mem[MEM_SIZE];
#else
unsigned char mem[MEM_SIZE];
#endif
