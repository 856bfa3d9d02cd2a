// The trainer kit in the simulator's window: the screen's machine reaches
// its devices through IN and OUT, a run keeps the 8085's time at the
// bench's clock (or runs at full speed), and the kit's page beside the
// screen shows the devices as the run goes and takes the clicks on them.
#pragma once

#include "labbench/kit_page.h"

struct kit_layout;

namespace kit_window {

// Turns the kit mode on for the screen's machine, with the devices where
// the layout places them; on again it keeps the devices and takes the layout's board.
void start(const kit_layout& layout);
bool on();
// Whether runs go at the engine's speed rather than the 8085's time.
bool full_speed();

// The kit's page, into the picture beside (the caller draws beside).
void draw();
// A press on the page; the page is drawn again after it.
kit_page::action press(int x, int y);
// A run has ended: the halted box goes, the page shows the end.
void run_over();

}  // namespace kit_window
