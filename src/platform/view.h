// What the desktop and the browser backends share about showing a picture:
// where it sits in the window (with the picture beside it, when that is
// shown), the pointer drawn over it, and what of it must be presented anew.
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

// A rectangle of picture pixels, corners inclusive; empty when right < left.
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

// One picture as a backend last presented it: its pixels then, and where
// the pointer was drawn over it.
struct presented_picture {
  std::uint8_t* (*pixels)();  // the picture now
  int width, height;
  bool* dirty;          // raised by every drawing call on the picture
  std::uint8_t* shown;  // width x height: the pixels as last presented
  bool shown_pointer = false;
  int shown_x = 0, shown_y = 0;
};

// Whether presenting now would show the pointer (wanted when pointer, at
// x, y) otherwise than it is shown.
bool pointer_moved(const presented_picture& p, bool pointer, int x, int y);
// What to present now: all of it when whole, else what changed since the
// last presentation with where the pointer was and is; empty when nothing.
// Records it as presented, the pointer at (x, y) when pointer.
pixel_box take_changes(presented_picture& p, bool whole, bool pointer, int x, int y);
// The colour index to show at (x, y), with the pointer as recorded over it.
int presented_colour(const presented_picture& p, int x, int y);
