// The execution engine: interprets the program in a machine's memory from
// 2000H with SP at 2FFFH until HLT, an illegal jump, a memory fault, ESC or
// the step limit. compile() runs it on the screen's machine (run mode and,
// with step_wait, step mode); headless tools run machines of their own with
// poll_keys and nop_pause off. The engine touches nothing but the machine it
// is given (and the keyboard, when it polls): it reads the registers and
// flags at the start and writes them back, with PC and SP, at the end,
// before every trace call and before every step_wait call. Without trace
// and step_wait the run is the fast loop, max_steps included (it costs
// nothing per instruction).
#pragma once
#include <cstdint>

#include "core/machine.h"
#include "platform/keyboard.h"  // KEY_ESC

enum class run_end { halt, illegal_jump, memory_fault, user_break, step_limit };

struct run_options {
  bool poll_keys = true;  // read a waiting key before each instruction; ESC stops
  bool nop_pause = true;  // NOP waits 10 ms, as on the simulator's screen
  std::uint64_t max_steps = UINT64_MAX;
  // Where the run starts; a run that goes on from where an earlier one
  // stopped starts there, with the registers and flags as that one left them.
  std::uint16_t start_pc = PROG_START, start_sp = STACK_START;
  // Before each instruction; tstates is the run's total so far, the clock
  // states of the instructions carried out before this one (so the
  // difference between two calls is what the instruction between took).
  void (*trace)(void* ctx, std::uint16_t pc, std::uint16_t sp, std::uint64_t tstates) = nullptr;
  void* trace_ctx = nullptr;
  // Step mode: called before each instruction, after the key poll, with the
  // last key code read (or NO_KEY) and the run's total of clock states so
  // far, as trace has it; returns the last key code read while it waited.
  // Returning ESC (1BH) stops the run before that instruction.
  int (*step_wait)(std::uint16_t pc, int last_key, std::uint64_t tstates) = nullptr;
  // Run mode with poll_keys: called after each look at the host's events
  // (every few thousand instructions) and after each NOP's pause, between
  // two stretches of the run, so the screen can show that it goes on.
  void (*between)() = nullptr;
};

constexpr int NO_KEY = -1;

struct run_result {
  run_end end;
  std::uint16_t pc, sp;         // as the last complete instruction left them
  std::uint64_t instructions;   // instructions carried out
  std::uint16_t fault_address;  // memory_fault: the first address outside 2000H-3FFFH
  // Clock states (T-states) of the instructions carried out, as the
  // instruction table in core/opcodes.h counts them; a run that ends at
  // HLT includes the HLT's.
  std::uint64_t tstates;
};

// The machine's PC and SP end as the result's.
run_result run_program(machine& m, const run_options& o);
