// The simulator's run and step commands.
#pragma once

// Runs the program in mem from 2000H: mode 0 at full speed, any other mode
// one instruction at a time with the program counter shown before each.
void compile(int mode);
// Called once when the user stops a run with ESC.
void userbreak();
