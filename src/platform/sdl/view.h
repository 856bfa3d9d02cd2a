// Where the 640x480 picture sits in the window (with the picture beside it,
// when that is shown), what changed since it was last shown, and the
// pointer drawn over it.
#pragma once
#include <cstdint>

#include "platform/screen.h"

// The pictures, picture_width wide in all, scaled by a whole number, at
// least 1, and centred in the window; a window smaller than the pictures
// shows their top-left part.
struct view_layout {
  int scale, left, top;
};
view_layout fit_view(int window_width, int window_height, int picture_width = screen::WIDTH);

// A window position mapped back to screen pixels, possibly outside 0..639,
// 0..479 when the pointer is beside the picture; the driver clamps it.
void window_to_screen(const view_layout& v, int wx, int wy, int* x, int* y);

// A rectangle of screen pixels, corners inclusive; empty when right < left.
struct pixel_box {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool empty() const { return right < left || bottom < top; }
};
pixel_box united(const pixel_box& a, const pixel_box& b);

// The smallest box holding every pixel that differs between two pictures
// of the given size.
pixel_box changed_box(const std::uint8_t* now, const std::uint8_t* before, int width = screen::WIDTH,
                      int height = screen::HEIGHT);

// The arrow pointer with its hot spot at (x, y): the box it covers on a
// picture of the given size, and its pixel at (dx, dy) from the hot spot.
enum pointer_pixels { CLEAR, OUTLINE, FILL };
pixel_box pointer_box(int x, int y, int width = screen::WIDTH, int height = screen::HEIGHT);
int pointer_pixel(int dx, int dy);
