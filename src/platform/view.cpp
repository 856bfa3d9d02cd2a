#include "platform/view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics.h"
#include "platform/screen.h"

namespace {

// The classic arrow: X outline, o fill, hot spot at the top-left corner.
constexpr int ARROW_WIDTH = 10, ARROW_HEIGHT = 16;
constexpr const char* ARROW[ARROW_HEIGHT] = {
    "X         ", "XX        ", "XoX       ", "XooX      ", "XoooX     ", "XooooX    ", "XoooooX   ", "XooooooX  ",
    "XoooooooX ", "XooooooooX", "XoooooXXXX", "XooXooX   ", "XoX XooX  ", "XX  XooX  ", "X    XooX ", "      XX  ",
};

int min(int a, int b) { return a < b ? a : b; }
int max(int a, int b) { return a > b ? a : b; }

}  // namespace

double fitting_scale(int window_width, int window_height, int picture_width) {
  const double fits = std::min(static_cast<double>(window_width) / picture_width,
                               static_cast<double>(window_height) / screen::HEIGHT);
  if (fits < 1) return 1;
  return fits < 2 ? fits : std::floor(fits);
}

// A hair under the exact product, so a scale taken from a window's size
// gives back that size despite rounding.
int scaled_size(int size, double scale) { return static_cast<int>(std::floor(size * scale + 1e-6)); }

view_layout fit_view(int window_width, int window_height, int picture_width) {
  const double scale = fitting_scale(window_width, window_height, picture_width);
  return {scale, max(0, (window_width - scaled_size(picture_width, scale)) / 2),
          max(0, (window_height - scaled_size(screen::HEIGHT, scale)) / 2)};
}

void window_to_screen(const view_layout& v, int wx, int wy, int* x, int* y) {
  *x = static_cast<int>(std::floor((wx - v.left) / v.scale));
  *y = static_cast<int>(std::floor((wy - v.top) / v.scale));
}

scaled_taps taps_at(int at, double scale, int size) {
  // The window pixel covers picture positions at / scale to (at + 1) / scale.
  const int first = min(size - 1, static_cast<int>(std::floor(at / scale)));
  const double share = std::clamp(scale * (first + 1) - at, 0.0, 1.0);
  return {first, static_cast<int>(std::lround(share * 256))};
}

pixel_box united(const pixel_box& a, const pixel_box& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {min(a.left, b.left), min(a.top, b.top), max(a.right, b.right), max(a.bottom, b.bottom)};
}

pixel_box changed_box(const std::uint8_t* now, const std::uint8_t* before, int width, int height) {
  pixel_box box;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = now + y * width;
    const std::uint8_t* b = before + y * width;
    if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
    int left = 0, right = width - 1;
    while (a[left] == b[left]) ++left;
    while (a[right] == b[right]) --right;
    box = united(box, {left, y, right, y});
  }
  return box;
}

pixel_box pointer_box(int x, int y, int width, int height) {
  pixel_box box{max(0, x), max(0, y), min(width - 1, x + ARROW_WIDTH - 1), min(height - 1, y + ARROW_HEIGHT - 1)};
  return box;
}

int pointer_pixel(int dx, int dy) {
  if (dx < 0 || dy < 0 || dx >= ARROW_WIDTH || dy >= ARROW_HEIGHT) return CLEAR;
  switch (ARROW[dy][dx]) {
    case 'X': return OUTLINE;
    case 'o': return FILL;
    default: return CLEAR;
  }
}

bool pointer_moved(const presented_picture& p, bool pointer, int x, int y) {
  if (pointer != p.shown_pointer) return true;
  return pointer && (x != p.shown_x || y != p.shown_y);
}

pixel_box take_changes(presented_picture& p, bool whole, bool pointer, int x, int y) {
  pixel_box box;
  if (whole) {
    box = {0, 0, p.width - 1, p.height - 1};
  } else {
    if (*p.dirty) box = changed_box(p.pixels(), p.shown, p.width, p.height);
    if (p.shown_pointer) box = united(box, pointer_box(p.shown_x, p.shown_y, p.width, p.height));
    if (pointer) box = united(box, pointer_box(x, y, p.width, p.height));
  }
  *p.dirty = false;
  p.shown_pointer = pointer;
  p.shown_x = x;
  p.shown_y = y;
  // Outside the box the picture is as it was shown.
  for (int row = box.top; row <= box.bottom; ++row) {
    const int from = row * p.width + box.left;
    std::memcpy(p.shown + from, p.pixels() + from, static_cast<std::size_t>(box.right - box.left + 1));
  }
  return box;
}

int presented_colour(const presented_picture& p, int x, int y) {
  const int c = p.pixels()[y * p.width + x] & 15;
  if (!p.shown_pointer) return c;
  switch (pointer_pixel(x - p.shown_x, y - p.shown_y)) {
    case OUTLINE: return BLACK;
    case FILL: return WHITE;
    default: return c;
  }
}
