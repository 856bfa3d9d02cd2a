// The simulated machine as the bench keeps it between two instructions:
// its registers (core/machine.h) and the clock states so far.
#pragma once
#include <cstdint>

#include "core/machine.h"

struct machine_state : registers {
  std::uint64_t tstates = 0;  // since the run started

  bool operator==(const machine_state&) const = default;
};

// The registers of m as they are now, with the T-state count given.
inline machine_state machine_now(const machine& m, std::uint64_t tstates) {
  machine_state s;
  static_cast<registers&>(s) = m;
  s.tstates = tstates;
  return s;
}
