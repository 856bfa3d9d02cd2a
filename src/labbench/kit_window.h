// The trainer kit in the simulator's window: the screen's machine reaches
// its devices through IN and OUT and its interrupt lines through the
// buttons of the kit's pages; a run keeps the 8085's time at the bench's
// clock (or runs at full speed), and the pages beside the screen show the
// kit as the run goes and take the clicks on it.
#pragma once
#include <cstdint>

#include "core/kit_bus.h"

class kit;
struct kit_layout;

namespace kit_window {

// Turns the kit mode on for the screen's machine, with the devices where
// the layout places them and INTR answered so until the Lines page chooses.
void start(const kit_layout& layout, const intr_answer& intr = {});
bool on();
// The screen's machine off the kit; a run that has it goes on with it.
void stop();
// Whether runs go at the engine's speed rather than the 8085's time.
bool full_speed();
// The devices of the mode, for a step run to take back; null when it is off.
kit* devices();

// The kit's page shown, into the picture beside (the caller draws beside).
void draw();
// A press on the page: false when it asks for the bench instead.
bool press(int x, int y);
// A run has ended: the halted box goes, the page shows the end.
void run_over();
// Interrupts taken in this run so far, and the last one as the bench
// tells it ("RST7.5 from 2006H"), empty when none was.
unsigned taken_count();
const char* last_taken();

}  // namespace kit_window
