#include "support/scenario.h"

namespace scenario {

namespace {

// The pauses inside a click and between typed keys: a quick hand, yet long
// enough apart that a loop polling every millisecond sees each phase.
constexpr unsigned BEFORE_PRESS_MS = 10;
constexpr unsigned HOLD_MS = 50;
constexpr unsigned AFTER_RELEASE_MS = 100;
constexpr unsigned BETWEEN_KEYS_MS = 10;

script::step make(script::step::kinds kind, int a = 0, int b = 0) {
  script::step s;
  s.kind = kind;
  s.a = a;
  s.b = b;
  return s;
}

void add_click_tail(script& s) { s.wait(BEFORE_PRESS_MS).press(1).wait(HOLD_MS).release().wait(AFTER_RELEASE_MS); }

}  // namespace

script& script::at_time(int h, int m, int s) {
  hour = h;
  min = m;
  sec = s;
  return *this;
}

script& script::wait(unsigned ms) {
  steps.push_back(make(step::pause, static_cast<int>(ms)));
  return *this;
}

script& script::move(int x, int y) {
  steps.push_back(make(step::move_to, x, y));
  return *this;
}

script& script::press(int buttons) {
  steps.push_back(make(step::press_buttons, buttons));
  return *this;
}

script& script::release() {
  steps.push_back(make(step::release_all));
  return *this;
}

script& script::click(int x, int y) {
  move(x, y);
  add_click_tail(*this);
  return *this;
}

script& script::click_caption(const char* caption, int left, int top, int right, int bottom) {
  step s = make(step::caption_move);
  s.caption = caption;
  s.left = left;
  s.top = top;
  s.right = right;
  s.bottom = bottom;
  steps.push_back(s);
  add_click_tail(*this);
  return *this;
}

script& script::close_window() {
  steps.push_back(make(step::close_request));
  return *this;
}

script& script::beside_tap(int x, int y) {
  steps.push_back(make(step::beside_press, x, y));
  return wait(AFTER_RELEASE_MS);
}

script& script::beside_tap_caption(const char* caption) {
  step s = make(step::beside_caption_press);
  s.caption = caption;
  steps.push_back(s);
  return wait(AFTER_RELEASE_MS);
}

script& script::key(int code) {
  steps.push_back(make(step::key_code, code & 0xFF));
  return *this;
}

script& script::ext_key(int scan) {
  key(0);
  return key(scan);
}

script& script::type(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (p != text) wait(BETWEEN_KEYS_MS);
    key(static_cast<unsigned char>(*p));
  }
  return *this;
}

script& script::settle(unsigned ms) {
  settle_ms = ms;
  return *this;
}

script& script::no_mouse() {
  mouse = false;
  return *this;
}

}  // namespace scenario
