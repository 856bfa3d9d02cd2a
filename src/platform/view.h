// What the desktop and the browser backends share about showing a picture:
// where it sits in the window (with the picture beside it, when that is
// shown), the pointer drawn over it, and what of it must be presented anew.
#pragma once
#include <cstdint>

#include "platform/screen.h"

// The pictures, picture_width wide in all, centred in the window at the
// largest scale that fits it: a whole number from 2 up, so that every pixel
// is a square block of the window's; below 2 any scale from 1 on, each
// window pixel then showing the share of each picture pixel it covers (see
// scaled_taps). A window smaller than the pictures shows their top-left part.
struct view_layout {
  double scale;
  int left, top;
  bool whole() const { return scale == static_cast<int>(scale); }
};
view_layout fit_view(int window_width, int window_height, int picture_width = screen::WIDTH);
// That scale for a window of the given size.
double fitting_scale(int window_width, int window_height, int picture_width = screen::WIDTH);
// The window's width or height (in its pixels) that shows size picture
// pixels at scale.
int scaled_size(int size, double scale);

// A window position mapped back to screen pixels, possibly outside 0..639,
// 0..479 when the pointer is beside the picture; the driver clamps it.
void window_to_screen(const view_layout& v, int wx, int wy, int* x, int* y);

// What window column (or row) at, counted from the picture's left (top)
// edge, shows at a scale between 1 and 2: it covers at most two picture
// pixels, first and first + 1 (clamped to size), and weight of 256 parts is
// first's share. Drawn so the picture stays sharp, as if scaled up by a
// whole number without smoothing and then down to the window averaged.
struct scaled_taps {
  int first, weight;
};
scaled_taps taps_at(int at, double scale, int size);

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
