#include "platform/keyboard.h"

#include "platform/backend.h"

namespace {

// Far more than the 15 keys a PC's BIOS kept; a full buffer drops keys.
constexpr int BUFFER_SIZE = 256;

struct key_buffer {
  unsigned char codes[BUFFER_SIZE];
  int head = 0;  // next code to read
};

key_buffer keys;

}  // namespace

namespace keyboard_detail {

int codes_waiting = 0;
int polls_left = 0;

int kbhit_poll() {
  // The backend itself decides from the clock whether the look is due.
  polls_left = KEY_POLL_INTERVAL;
  backend::quick_pump();
  return codes_waiting ? 1 : 0;
}

int take_code() {
  int code = keys.codes[keys.head];
  keys.head = (keys.head + 1) % BUFFER_SIZE;
  --codes_waiting;
  return code;
}

}  // namespace keyboard_detail

using keyboard_detail::codes_waiting;

int getch() {
  while (!codes_waiting) backend::idle_pump();
  return keyboard_detail::take_code();
}

int peek_code() { return codes_waiting ? keys.codes[keys.head] : -1; }

text_entry::text_entry() { backend::text_entry(true); }

text_entry::~text_entry() { backend::text_entry(false); }

namespace backend_input {

void key_code(int code) {
  if (codes_waiting == BUFFER_SIZE) return;
  keys.codes[(keys.head + codes_waiting) % BUFFER_SIZE] = static_cast<unsigned char>(code);
  ++codes_waiting;
}

void extended_key(int scan) {
  if (codes_waiting > BUFFER_SIZE - 2) return;
  key_code(0);
  key_code(scan);
}

}  // namespace backend_input
