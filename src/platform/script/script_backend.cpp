#include "platform/script/script_backend.h"

#include "platform/backend.h"
#include "platform/clock.h"

namespace script_backend {

state current;

void finish_tone() {
  if (current.tone_hz) {
    current.tones.push_back({current.tone_hz, current.tone_start_ms, current.now_ms - current.tone_start_ms});
  }
  current.tone_hz = 0;
}

}  // namespace script_backend

namespace {

using script_backend::current;

// Each pass through a polling point costs the program this much virtual time.
constexpr unsigned MS_PER_POLL = 1;
constexpr unsigned long long MS_PER_DAY = 24 * 3600 * 1000ULL;

void advance(unsigned ms) {
  current.now_ms += ms;
  if (current.on_poll) current.on_poll();
}

// While the host's spooler is waited for, which takes real time, the
// virtual clock follows the real one, so a script meets the wait as a user
// would: its steps due meanwhile come during the wait.
struct {
  printer_wait caller = nullptr;
  unsigned long long last_ns = 0;
} host_printer_wait;

bool keep_pace_with_the_spooler() {
  constexpr unsigned long long ns_per_ms = 1000000;
  const unsigned long long now = host::monotonic_ns();
  const unsigned long long ms = (now - host_printer_wait.last_ns) / ns_per_ms;
  host_printer_wait.last_ns += ms * ns_per_ms;
  advance(static_cast<unsigned>(ms));
  return host_printer_wait.caller ? host_printer_wait.caller() : true;
}

}  // namespace

namespace backend {

bool pointer_present() { return current.pointer_present; }

void idle_pump() { advance(MS_PER_POLL); }

void quick_pump() { advance(MS_PER_POLL); }

void delay(unsigned ms) { advance(ms); }

void text_entry(bool) {}

void local_time(time_of_day* t) {
  unsigned long long ms = (current.start_of_day_ms + current.now_ms) % MS_PER_DAY;
  t->ti_hund = static_cast<unsigned char>(ms % 1000 / 10);
  t->ti_sec = static_cast<unsigned char>(ms / 1000 % 60);
  t->ti_min = static_cast<unsigned char>(ms / 60000 % 60);
  t->ti_hour = static_cast<unsigned char>(ms / 3600000);
}

void tone(unsigned hz) {
  if (hz == current.tone_hz) return;
  script_backend::finish_tone();
  current.tone_hz = hz;
  current.tone_start_ms = current.now_ms;
}

bool print_available() { return current.host_printer ? host::print_available() : current.printer_present; }

int print_char(int c) {
  current.printed.push_back(static_cast<char>(c));
  return current.host_printer ? host::print_char(c) : c & 0xFF;
}

const char* print_end(printer_wait waiting) {
  if (!current.host_printer) return current.printer_present ? nullptr : "no spooler found";
  host_printer_wait.caller = waiting;
  host_printer_wait.last_ns = host::monotonic_ns();
  return host::print_end(keep_pace_with_the_spooler);
}

void unsaved_work(bool) {}

int run_shell(const char* name) {
  current.shell_calls.emplace_back(name ? name : "");
  return current.shell_status;
}

}  // namespace backend
