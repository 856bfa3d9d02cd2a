// The simulated 8085 as a value: its registers, flags and memory. Whoever
// runs a program owns a machine (the simulator's screen one, each tool and
// test its own) and hands it to run_program; a copy is a snapshot.
#pragma once
#include <cstdint>

#include "core/interrupts.h"
#include "core/memory.h"

class kit_bus;

// Everything but the memory: what the bench keeps for each instruction it
// may undo. Registers read FFH and the flags 0 before anything has run.
struct registers {
  std::uint8_t a = 0xFF, b = 0xFF, c = 0xFF, d = 0xFF, e = 0xFF, h = 0xFF, l = 0xFF;
  std::uint8_t f = 0;  // S Z 0 AC 0 P 0 CY, the byte PUSH PSW stores (alu.h)
  // Where the last run left them: the next instruction's address, the stack.
  std::uint16_t pc = PROG_START, sp = STACK_START;

  bool operator==(const registers&) const = default;
};

struct machine : registers {
  // Aligned to its size, the window lies at 2000H or above in any address
  // space: the browser build's translated code finds address a at
  // a + (&mem[0] - 2000H), an offset that WebAssembly needs to be positive.
  alignas(MEM_SIZE) std::uint8_t mem[MEM_SIZE] = {};

  // The trainer kit's mode, when kit is set: IN, OUT and the interrupt
  // lines reach it, the interrupt system works, and the 64 bytes of the
  // restart vectors at 0000H-003FH are memory too.
  kit_bus* kit = nullptr;
  interrupt_state interrupts;
  std::uint8_t vectors[VECTOR_BYTES] = {};

  // The byte at any address, for whoever shows the machine: 00H where it
  // has no memory (the vectors count only in the kit's mode).
  std::uint8_t read(unsigned addr) const {
    addr &= 0xFFFF;
    if (in_window(addr)) return mem[addr - MEM_BASE];
    return kit && addr < VECTOR_BYTES ? vectors[addr] : 0;
  }

  std::uint8_t& at(unsigned addr) { return mem[addr - MEM_BASE]; }
  std::uint8_t at(unsigned addr) const { return mem[addr - MEM_BASE]; }

  bool operator==(const machine&) const = default;
};
