#include "platform/side.h"

namespace side {

namespace {

std::uint8_t frame[WIDTH * HEIGHT];
text_log texts;
bool on_screen = false;
press_handler handler = nullptr;
bool inside = false;
int at_x = 0, at_y = 0;

}  // namespace

std::uint8_t* pixels() { return frame; }

bool dirty = true;

bool shown() { return on_screen; }

void show(bool on) {
  on_screen = on;
  if (!on) inside = false;
  dirty = true;
}

void on_press(press_handler h) { handler = h; }

void pressed(int x, int y) {
  if (handler && on_screen && x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) handler(x, y);
}

void pointer_moved(int x, int y) {
  inside = on_screen && x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT;
  at_x = x;
  at_y = y;
}

void pointer_left() { inside = false; }
bool pointer_inside() { return inside; }
int pointer_x() { return at_x; }
int pointer_y() { return at_y; }

void note_text(const char* text, int left, int top, int right, int bottom) {
  texts.note(text, left, top, right, bottom);
}

const drawn_text* find_text(const char* text, int left, int top, int right, int bottom) {
  return texts.newest(text, left, top, right, bottom);
}

const drawn_text* last_text(int left, int top, int right, int bottom) {
  return texts.newest(nullptr, left, top, right, bottom);
}

}  // namespace side
