// The lab bench: a panel in the picture beside the screen with what the
// simulator's own screen does not show (PC and SP, each flag with the
// reason it has its value, T-states and time, a page of memory and the
// stack), the program's instructions with breakpoints on them, and the
// controls of a step run, stepping back included. It watches every run
// through the run watcher; hidden, it only keeps the step run's journal,
// so that stepping back works, and a run is the plain run.
#pragma once
#include <cstdint>

#include "core/kit_bus.h"
#include "platform/keyboard.h"

class codesheet;
struct kit_layout;

namespace labbench {

// The keys of the bench's run controls, beside F7 (step) and ESC (stop).
constexpr int BACK_KEY = SCAN_F6;    // undo the last instruction of a step run
constexpr int RUN_ON_KEY = SCAN_F9;  // run on to the next breakpoint or HLT
constexpr int SHOW_KEY = SCAN_F8;    // show or hide the bench

// The clock the bench tells times at: the common trainer kit's, unless
// the simulator was started with another.
constexpr unsigned DEFAULT_CLOCK_HZ = 3072000;
// A frequency in MHz as typed ("3.072", "6"): true and its Hz when it is a
// plain number above 0 that names at least 1 Hz and fits.
bool parse_clock_mhz(const char* text, unsigned& hz);
void set_clock(unsigned hz);
unsigned clock();

// The trainer kit's mode on, its page shown beside the screen; INTR is
// answered with intr until the kit's Lines page chooses another RST n.
void start_kit(const kit_layout& layout, const intr_answer& intr = {});
// The kit's mode off again: the screen's machine skips its ports as before.
void stop_kit();
// Whether the picture beside shows the kit's page now.
bool kit_shown();

// Once at start-up, before the window opens: watches the runs, takes the
// presses on the picture beside and shows the bench when asked. The
// instructions listed are the sheet's.
void start(bool shown, const codesheet* sheet);
void toggle();
bool shown();

// Draws the bench anew when the Coding Sheet's program changed since it
// was last drawn; the main loop calls it on each pass.
void follow_program();

// What the bench shows of the machine: where the last instruction or run
// left PC and SP, and the T-states of both.
struct shown_machine {
  std::uint16_t pc, sp;
  std::uint64_t last_tstates, run_tstates;
};
shown_machine machine();

// Breakpoints by address; only 2000H-2FFFH can hold one.
bool breakpoint(std::uint16_t address);
void set_breakpoint(std::uint16_t address, bool on);

}  // namespace labbench
