// Whoever watches the simulator's runs from above the engine (the lab
// bench), as run_watcher. compile(), the run and step command of
// ASS8-1.h, asks it before each run and after each stretch of one; while
// nobody watches, which is the default, a run is the plain run.
#pragma once
#include "core/execute.h"

struct run_watch {
  // The program is loaded and a run (step false) or step run is about to
  // start with o, whose step_wait is step_box in a step run. May add hooks.
  void (*starting)(run_options* o, bool step) = nullptr;
  // run_program returned r: true to go on with o, which says from where.
  bool (*stopped)(const run_result& r, run_options* o) = nullptr;
  // A key that ends step_box's wait as F7 and ESC do.
  bool (*step_key)(int key) = nullptr;
};

extern run_watch run_watcher;
