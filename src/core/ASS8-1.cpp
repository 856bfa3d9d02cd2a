// Run and step as the simulator's commands start them. Two sets of names
// meet here: compile() (run or step the loaded program, then show how it
// ended) and userbreak() (a run stopped by ESC) are what the Coding Sheet
// and the shell call; step_box (step mode's wait for a key), timed_run (one
// stretch of the engine's run_program with its "Running" box) and
// run_watcher (the lab bench's hooks, runwatch.h) are the parts beneath.
#include "core/ASS8-1.h"

#include <cstdio>
#include <memory>

#include "core/execute.h"
#include "core/regpanel.h"
#include "core/runwatch.h"
#include "core/screen_machine.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "ui/MOUSE.h"
#include "ui/dialogs.h"

namespace {

constexpr unsigned END_BEEP_HZ = 700, END_BEEP_MS = 100;
// The step loop compares the last code read, not the key: F7's scan code
// is also a typed upper-case A, which therefore steps too.
constexpr int STEP_KEY = SCAN_F7;
// Wider than the illegal-jump box, on the same centre, for its longer text.
constexpr int FAULT_X1 = 250, FAULT_X2 = 582;

// A run that is not over within about half a second says so.
constexpr long RUNNING_BOX_AFTER = 50;  // hundredths of a second
constexpr const char* RUNNING_TEXT = "Running ... ESC Stops";

// The run in run mode, between two stretches: the clock, and the box once
// the run has lasted long enough.
struct {
  long started;  // hundredths since midnight
  std::unique_ptr<notice_box> box;
} running;

void between_stretches() {
  time_of_day t;
  read_clock(&t);
  showtime(t);
  if (running.box) return;
  const long lasted = (hundredths(t) - running.started + HUNDREDTHS_A_DAY) % HUNDREDTHS_A_DAY;
  if (lasted >= RUNNING_BOX_AFTER) running.box = std::make_unique<notice_box>(RUN_REFUSED_BOX, RUNNING_TEXT);
}

// One stretch of a run as the user sees it: the box is up only while the
// program runs, not while the lab bench holds it at a breakpoint.
run_result timed_run(const run_options& o) {
  time_of_day t;
  read_clock(&t);
  running.started = hundredths(t);
  const run_result r = run_program(screen_machine, o);
  running.box.reset();
  return r;
}

// The listing's view of a step run's next instruction, for the run going on.
next_instruction_view next_shown = nullptr;

}  // namespace

run_watch run_watcher;

// Before each instruction in step mode: the registers as they are now, the
// program counter in a box, then wait for a key that steps or stops.
int step_box(std::uint16_t pc, int opt) {
  char s1[5];
  char msg[20];
  std::snprintf(s1, sizeof s1, "%X", static_cast<unsigned>(pc));
  std::snprintf(msg, sizeof msg, " PC = %s", s1);
  if (next_shown) next_shown(pc);
  displayregs();
  msgbox(PC_BOX, msg);
  // The key that closed the box is still waiting and is read here.
  do {
    if (kbhit()) opt = getch();
    showtime();
  } while (opt != STEP_KEY && opt != KEY_ESC && !(run_watcher.step_key && run_watcher.step_key(opt)));
  return opt;
}

void userbreak() {}

run_end compile(int mode, next_instruction_view show_next) {
  next_shown = mode != 0 ? show_next : nullptr;
  run_options o;
  if (mode != 0)
    o.step_wait = [](std::uint16_t pc, int key, std::uint64_t) { return step_box(pc, key); };
  else
    o.between = between_stretches;
  if (run_watcher.starting) run_watcher.starting(&o, mode != 0);
  run_result r = timed_run(o);
  while (run_watcher.stopped && run_watcher.stopped(r, &o)) r = timed_run(o);
  next_shown = nullptr;

  // The panel first, so that a box about the end is read beside it.
  displayregs();
  if (r.end == run_end::user_break) userbreak();
  if (r.end == run_end::illegal_jump) msgbox(RUN_REFUSED_BOX, "Illegal Jump, Program Halted");
  if (r.end == run_end::memory_fault) {
    char msg[40];
    std::snprintf(msg, sizeof msg, "Memory Fault at %04XH, Program Halted", static_cast<unsigned>(r.fault_address));
    msgbox(FAULT_X1, RUN_REFUSED_BOX.y1, FAULT_X2, RUN_REFUSED_BOX.y2, msg);
  }
  beep(END_BEEP_HZ, END_BEEP_MS);
  return r.end;
}
