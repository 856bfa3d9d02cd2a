// The simulated machine as the bench keeps it between two instructions.
#pragma once
#include <cstdint>

struct machine_state {
  std::uint8_t a = 0, f = 0, b = 0, c = 0, d = 0, e = 0, h = 0, l = 0;
  std::uint16_t pc = 0, sp = 0;
  std::uint64_t tstates = 0;  // since the run started
};

// The registers and flags as the globals hold them now, with pc, sp and
// the T-state count given.
machine_state machine_now(std::uint16_t pc, std::uint16_t sp, std::uint64_t tstates);
// Puts registers and flags back into the globals.
void restore_registers(const machine_state& s);

inline bool same_machine(const machine_state& x, const machine_state& y) {
  return x.a == y.a && x.f == y.f && x.b == y.b && x.c == y.c && x.d == y.d && x.e == y.e && x.h == y.h &&
         x.l == y.l && x.pc == y.pc && x.sp == y.sp && x.tstates == y.tstates;
}
