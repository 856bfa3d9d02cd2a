// sim8085-run --cycles: each instruction carried out with its machine
// cycles. An instruction's cycles are known once it has run, from the state
// noted before it and the machine it left, so each is shown at the next
// instruction's trace call or at the end of the run. The JSON trace is
// written as the run goes, since a long run's would not fit in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/tool.h"
#include "core/bus_cycles.h"
#include "core/execute.h"
#include "kit/scripted.h"

struct cycle_trace {
  const tool* out = nullptr;  // whose run ends when the output fails
  machine* m = nullptr;
  bool json = false;
  bool noted = false;  // an instruction has been noted and not yet shown
  step_start before;
  std::string text;   // its mnemonic and operand, for the JSON trace
  bool first = true;  // of the JSON trace's elements
  // On the kit: the interrupts it took, shown after the instruction each
  // followed, as the kit answers INTR.
  const std::vector<taken_interrupt>* taken = nullptr;
  std::size_t taken_shown = 0;
  intr_answer answer;
};

// Before the run: the JSON trace's opening.
void start_cycles(cycle_trace& t);
// The run's trace hook, with a cycle_trace as its context.
void cycles_hook(void* trace, std::uint16_t pc, std::uint16_t sp, std::uint64_t tstates_before);
// After the run: the last instruction's cycles, and the HLT's when it halted.
void end_cycles(cycle_trace& t, const run_result& r);
