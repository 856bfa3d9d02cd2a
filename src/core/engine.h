// The interpreter as the run driver sees it: the run's state between two
// stretches, and the stretches themselves. execute.cpp holds the
// interpreter, run.cpp the driver (run_program); nothing else includes this.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/execute.h"
#include "platform/keyboard.h"

namespace interpreter {

// The key poll is kbhit() taken apart so that its countdown lives in a host
// register (in memory it would chain every instruction to the one before
// through a store). The host's events are looked at every LOOK_INTERVAL
// instructions, a few microseconds, and key codes only arrive at such a
// look or during a NOP's pause: after those, and after reading a code
// while more wait, the next instruction reads one, exactly as a kbhit()
// before every instruction would. The same countdown counts instructions.
// The look and the pause are taken outside the engine, in run_program,
// between two stretches of the run: a backend may yield to its host there
// (the browser's does), and the engine itself then calls nothing that waits.
constexpr unsigned LOOK_INTERVAL = KEY_POLL_INTERVAL;

// The run as the engine and run_program share it: the machine and, in
// memory, what only the slow paths use, so that the machine's registers go
// to the host's (the engine keeps them in locals while it runs).
struct run_state {
  machine* m;
  const run_options* o;
  std::uint64_t counted;  // instructions before the current countdown
  std::uint64_t tstates;  // clock states before the current stretch
  unsigned interval;      // the current countdown's start
  int opt;                // the last key code read
  // Where a stretch of the run stopped, for the next to go on from.
  std::size_t pc;  // an offset into mem
  std::uint16_t sp;
  unsigned countdown;
  bool pausing;  // a NOP's pause is due before the next instruction
  // The engine leaves its result here rather than returning it: a returned
  // struct keeps its address in a host register for the whole run, and that
  // register is the one the accumulator needs.
  run_result out;
};

// Ends a countdown and starts the next; 0 when the step limit is reached.
unsigned next_countdown(run_state& s);
// The registers, flags, PC and SP into the machine.
void store_registers(std::uint8_t a, std::uint8_t f, std::uint16_t bc, std::uint16_t de, std::uint16_t hl, machine& m,
                     std::uint16_t pc, std::uint16_t sp);

// One stretch of the run, from where s says, to the end of the run
// (true, the result in s.out) or of a countdown (false, the registers stored
// back); hooked with the trace and step calls, poll_keys with the key poll.
using stretch = bool (*)(run_state& s);
stretch stretch_for(bool hooked, bool poll_keys);

}  // namespace interpreter
