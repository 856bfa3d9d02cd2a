// A run in the trainer kit's mode: the same contract as run_program's
// (core/execute.h), on a machine whose kit is set. IN and OUT reach the
// kit's ports; EI, DI, SIM and RIM work the interrupt system and the lines
// are sampled after each instruction; RST n calls 8 x n; the vectors at
// 0000H-003FH are memory a program writes and runs; a HLT waits for an
// interrupt while the kit says one may come. NOP takes its 4 T-states and
// no pause: the kit keeps the 8085's time itself.
//
// It interprets one instruction at a time, with a plain switch: the kit's
// devices, and the window's pace, cost far more than its decoding, and the
// fast engine keeps no test of a mode it never runs in.
#pragma once
#include "core/execute.h"

run_result run_kit(machine& m, const run_options& o);
