// The scripted backend's state, which a test harness sets up and reads. Time
// is virtual: it moves only when the program polls or waits, so a scenario
// runs as fast as the host allows and always the same way.
#pragma once
#include <string>
#include <vector>

namespace script_backend {

struct tone_record {
  unsigned hz;
  unsigned long long start_ms, length_ms;
};

struct state {
  unsigned long long now_ms = 0;  // virtual time since the program started
  unsigned long long start_of_day_ms = 10 * 3600 * 1000ULL;
  bool pointer_present = true;
  // Called at every polling point once the clock has moved; it feeds the
  // input that is due and may end the program by throwing.
  void (*on_poll)() = nullptr;

  unsigned tone_hz = 0;  // sounding now, 0 for silence
  unsigned long long tone_start_ms = 0;
  std::vector<tone_record> tones;
  bool printer_present = true;  // without one a job is recorded but fails at its end
  // Jobs go to the host's spooler too, as on the desktop; while it is
  // waited for, virtual time follows the real time that passes.
  bool host_printer = false;
  std::string printed;
  std::vector<std::string> shell_calls;
  int shell_status = 0;  // what each shell call returns
};

extern state current;

// Ends a tone still sounding, so that it is counted up to now.
void finish_tone();

}  // namespace script_backend
