// The three-dimensional push button: the program's only control.
#pragma once
#include <cstdint>
#include <span>
#include "ui/MOUSE.h"

class button {
 public:
  std::int16_t ID;                        // what isclicked reports; 0 can never be told from no click
  std::int16_t top, left, bottom, right;  // edges included
  std::int16_t color;                     // face colour
  std::int16_t disable_status;            // 0 enabled, 1 disabled
  const char* caption;                    // not owned

  // Raised by every default-constructed button, which takes it as its ID.
  static int button_count;

  button();
  // A one-off button: LIGHTGRAY, enabled; button_count is not touched.
  button(int l, int t, int r, int b, const char* c, int id);

  // Geometry, ID and face colour; enables the button. Draws nothing.
  void set(int l, int t, int r, int b, int id, int colo);
  // Raised look with the caption in the current text style, greyed when
  // disabled. Leaves colour WHITE, fill solid `color`, justification
  // centre/centre.
  void draw();
  // m must hold a fresh poll. A left-button press (Button exactly 1) inside
  // the enabled button shows it pressed until the button is released or the
  // pointer leaves it, and returns ID; anything else returns 0 at once.
  int isclicked(mousedata* m);
  // Switch state with the face colour for the new state, redrawing only
  // when the state changes.
  void disable_button(int colo);
  void enable_button(int colo);
};

// Waits for a click on one of keys (only enabled buttons answer) and returns
// its index. A press that the caller's last poll left in mptr (a quick tap
// seen while the previous button was released) is tested first, so no tap
// is lost between two stages. ESC is the way out: it returns CLICK_CANCELLED.
// Other keys typed meanwhile are dropped (take_escape), so none acts later.
// Leaves colour BLACK.
constexpr int CLICK_CANCELLED = -1;
int wait_click(std::span<button> keys);

// Reads every key waiting: whether ESC was among them. The others, function
// and cursor keys with their scan codes, are dropped.
bool take_escape();

// The click that says an input was taken: a button of the instruction
// keypad, or the last digit of a data entry.
constexpr unsigned KEY_CLICK_HZ = 1000, KEY_CLICK_MS = 50;
