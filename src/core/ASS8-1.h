// The simulator's run and step commands: compile() is the run or step run
// that a command starts, userbreak() its end by ESC. Beneath them the
// engine is run_program (execute.h) and the lab bench watches through
// run_watcher (runwatch.h).
#pragma once
#include <cstdint>

#include "core/execute.h"

// Runs the program in the screen's machine from 2000H: mode 0 at full speed, any other mode
// one instruction at a time with the program counter shown before each.
// A run that lasts longer than RUNNING_BOX_AFTER shows RUNNING_TEXT until
// it ends, the clock going on. An illegal jump or a memory fault is told
// in a box; however the run ended, the register panel then shows the final
// state. Returns how it ended.
//
// In step mode show_next, when given, is told before each instruction's
// prompt where that instruction lies, so the program's listing can mark it.
using next_instruction_view = void (*)(std::uint16_t pc);
run_end compile(int mode, next_instruction_view show_next = nullptr);
// Step mode's wait before an instruction: the registers and the program
// counter shown, until a key steps (F7), stops (ESC) or is one the run's
// watcher takes; returns that key.
int step_box(std::uint16_t pc, int last_key);
// Called once when the user stops a run with ESC.
void userbreak();
