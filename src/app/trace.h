// The runner's trace, which sim8085-grade --trace prints too: a line an
// instruction before it runs, with the registers and the T-states.
#pragma once
#include <cstdint>
#include <cstdio>

#include "app/tool.h"
#include "core/machine.h"

// "Flag 00  A FF  B FF ..." without a line end.
void print_registers(std::FILE* out, const machine& m);

// The line of the instruction at pc in m, before it runs, tstates_before
// being the run's total so far. An output that fails ends the tool t
// there, as the trace is the run's result.
void trace_line(const tool& t, const machine& m, std::uint16_t pc, std::uint64_t tstates_before);
