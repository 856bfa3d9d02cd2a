// The simulated machine's memory: one window of 8192 bytes for the 8085
// addresses 2000H-3FFFH, address a held at mem[a - MEM_BASE] of the
// machine (core/machine.h). There is no memory outside the window.
#pragma once

constexpr unsigned MEM_BASE = 0x2000;    // first address of the window
constexpr unsigned MEM_SIZE = 0x2000;    // bytes in the window
constexpr unsigned PROG_START = 0x2000;  // programs are loaded and started here
constexpr unsigned PROG_END = 0x2FFF;    // last address the program counter may hold
constexpr unsigned DATA_START = 0x3000;  // data area, shown by the Data Sheet
constexpr unsigned DATA_END = 0x3FFF;
constexpr unsigned STACK_START = 0x2FFF;  // SP at the start of every run
constexpr unsigned VECTOR_BYTES = 0x40;   // the kit's memory at 0000H-003FH, where the restarts go
// One past the window's last address. Signed, for the sums of an origin and
// a length that are tested against it before anything is stored.
constexpr long WINDOW_END = MEM_BASE + MEM_SIZE;

// One unsigned subtract and compare: addresses below the window wrap high.
constexpr bool in_window(unsigned addr) { return ((addr - MEM_BASE) & 0xFFFF) < MEM_SIZE; }
constexpr bool in_program(unsigned addr) { return ((addr - PROG_START) & 0xFFFF) <= PROG_END - PROG_START; }
