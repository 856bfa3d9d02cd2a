// Console keyboard with DOS codes: characters as typed, Enter 0DH, ESC 1BH,
// Backspace 08H; function and cursor keys as 00H followed by the scan code
// (F2 3CH, F3 3DH, F7 41H, F9 43H, Up 48H, Down 50H, Del 53H, Alt-X 2DH).
#pragma once

// Exposed for kbhit's inline fast path and for the run-mode engine, which
// keeps the countdown in a host register and looks at codes_waiting only
// after kbhit_poll, a delay or a getch. That holds because codes enter the
// buffer only inside the platform's polling points: a backend must keep it so.
namespace keyboard_detail {
extern int codes_waiting;  // codes in the buffer
extern int polls_left;     // cheap kbhit calls before the next real event poll
int kbhit_poll();
int take_code();  // the next code, which must be waiting; never polls, so never waits
}  // namespace keyboard_detail

// Whether a key code is waiting. Cheap enough to call once per simulated
// instruction: it only looks at the buffer, and polls the host's events
// every few thousand calls (the idle waits poll them on every pass anyway).
inline int kbhit() {
  if (keyboard_detail::codes_waiting) return 1;
  if (--keyboard_detail::polls_left > 0) return 0;
  return keyboard_detail::kbhit_poll();
}

// Reads one code without echo, waiting for it if none is waiting.
int getch();

// The code getch would read next, left waiting, or -1 when none waits.
// Not a polling point.
int peek_code();

// Held while a text field takes typed characters (the file-name window), so
// that a backend can offer a keyboard where the device has none.
struct text_entry {
  text_entry();
  ~text_entry();
  text_entry(const text_entry&) = delete;
  text_entry& operator=(const text_entry&) = delete;
};

// Calls of kbhit between two looks at the host's events; the run-mode
// engine counts its instructions in the same periods. At the speed of a
// simulated instruction this is a fraction of a millisecond.
constexpr int KEY_POLL_INTERVAL = 16384;

// The plain codes the simulator acts on. KEY_EXTENDED comes before the scan
// code of a function or cursor key.
enum dos_key_codes { KEY_EXTENDED = 0x00, KEY_BACKSPACE = 0x08, KEY_ENTER = 0x0D, KEY_ESC = 0x1B };

// Scan codes of the extended keys the simulator uses.
enum dos_scan_codes {
  SCAN_ALT_X = 0x2D,
  SCAN_F1 = 0x3B,
  SCAN_F2 = 0x3C,
  SCAN_F3 = 0x3D,
  SCAN_F4 = 0x3E,
  SCAN_F5 = 0x3F,
  SCAN_F6 = 0x40,
  SCAN_F7 = 0x41,
  SCAN_F8 = 0x42,
  SCAN_F9 = 0x43,
  SCAN_F10 = 0x44,
  SCAN_HOME = 0x47,
  SCAN_UP = 0x48,
  SCAN_PGUP = 0x49,
  SCAN_LEFT = 0x4B,
  SCAN_RIGHT = 0x4D,
  SCAN_END = 0x4F,
  SCAN_DOWN = 0x50,
  SCAN_PGDN = 0x51,
  SCAN_INS = 0x52,
  SCAN_DEL = 0x53
};
