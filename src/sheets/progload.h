// Placing a program in the memory window as Run does: its bytes from the
// origin on, then HLT (76H) behind the last one. Everything else in memory
// stays as it was.
#pragma once
#include "core/machine.h"
#include "sheets/codfile.h"

// False, with memory untouched, when the program and its HLT would not lie
// inside the window (the reader refuses such files already).
bool load_program(machine& m, const cod_program& program);
