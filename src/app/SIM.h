// The application shell: start-up, the whole screen and the main loop.
// One thread polls the mouse, the menus, the keypads, the Data Sheet and
// the keyboard in a fixed order on every pass.
#pragma once
#include "ui/MOUSE.h"

// icheck 0: the full start (mouse detection, graphics, the whole screen);
// without a mouse driver it prints "Mouse driver not loaded." and ends the
// program with status 1. Any other icheck: the whole screen drawn anew only;
// the caller then redraws the listing and, where wanted, the Data Sheet.
void initialise(mousedata* m, int icheck);

// Runs passes until the exit button is clicked, then returns. Quit and
// Alt-X end the program from inside a pass with status 1. Each of the three
// asks first when the Coding Sheet holds unsaved work (may_discard_program).
void main_loop();

// What the program ends with when the exit button is clicked: a normal end,
// unlike Quit and Alt-X, which leave with 1 as DOS batch files expect.
constexpr int EXIT_BUTTON_STATUS = 0;
