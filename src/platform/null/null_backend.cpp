// The headless backend: no screen, no pointer, no keys, no sound; waits
// return at once. The clock, the printer and the shell are the host's.
#include "platform/backend.h"

namespace backend {

bool pointer_present() { return false; }

void idle_pump() {}

void quick_pump() {}

void delay(unsigned) {}

void text_entry(bool) {}

void local_time(time_of_day* t) { host::local_time(t); }

void tone(unsigned) {}

bool print_available() { return host::print_available(); }

int print_char(int c) { return host::print_char(c); }

const char* print_end(printer_wait waiting) { return host::print_end(waiting); }

int run_shell(const char* name) { return host::run_shell(name); }

void unsaved_work(bool) {}

}  // namespace backend
