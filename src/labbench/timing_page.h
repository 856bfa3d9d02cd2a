// The bench's timing-diagram page: the machine cycles of the instruction
// that ran last, their T-states with CLK, ALE, IO/M, S1, S0, RD and WR
// as waveforms and the address and data buses as labelled shapes, and the
// cycles again as a table. The bench keeps the instruction and calls this
// page in place of its own while it is shown.
#pragma once
#include <cstdint>

#include "core/bus_cycles.h"

namespace timing_page {

// The instruction to draw: its address, its text and its bus (null when
// none has run yet).
struct shown {
  std::uint16_t pc;
  const char *mnemonic, *operand;
  const instruction_bus* bus;
};
void draw(const shown& s);

// A press on the page: true when it asks for the bench back.
bool back_pressed(int x, int y);

}  // namespace timing_page
