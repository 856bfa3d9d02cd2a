// The second picture: a panel as tall as the screen, shown to its right in
// the same window (beside the canvas in the browser). It is drawn through
// the graphics calls while a drawing_beside lives (graphics.h), and the
// screen's picture and coordinates never change for it. The backends show
// it only while shown(), draw the pointer over it when the pointer is there,
// and hand the presses on it to the handler set here.
#pragma once
#include <cstdint>

#include "platform/screen.h"
#include "platform/textlog.h"

namespace side {

constexpr int WIDTH = 320;
constexpr int HEIGHT = screen::HEIGHT;

// One colour index (0-15) a pixel, row by row.
std::uint8_t* pixels();
inline std::uint8_t pixel(int x, int y) { return pixels()[y * WIDTH + x]; }

// Raised by every drawing call on it; a backend clears it when it presents.
extern bool dirty;

// Whether the backends lay the picture out beside the screen.
bool shown();
void show(bool on);

// The left button went down at (x, y) of the picture. Called from inside a
// polling point, so the handler may put key codes into the keyboard buffer
// and draw beside; it must not wait.
using press_handler = void (*)(int x, int y);
void on_press(press_handler handler);
void pressed(int x, int y);

// Where the pointer is over the picture, as the backends draw it; inside()
// is false while it is over the screen or outside the window.
void pointer_moved(int x, int y);
void pointer_left();
bool pointer_inside();
int pointer_x();
int pointer_y();

void note_text(const char* text, int left, int top, int right, int bottom);
const drawn_text* find_text(const char* text, int left = 0, int top = 0, int right = WIDTH - 1,
                            int bottom = HEIGHT - 1);
// The most recently drawn text inside the rectangle, or null.
const drawn_text* last_text(int left, int top, int right, int bottom);

}  // namespace side
