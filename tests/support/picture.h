// Counts over a picture: a scenario's last frame or a snapshot of the
// screen, one colour index a pixel, row by row. Rectangles take in their
// edges.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/screen.h"
#include "support/scenario.h"
#include "ui/clockbox.h"

namespace picture {

using frame = std::vector<std::uint8_t>;

struct area {
  int left, top, right, bottom;
};
constexpr area WHOLE_SCREEN{0, 0, screen::WIDTH - 1, screen::HEIGHT - 1};

inline frame snapshot() { return {screen::pixels(), screen::pixels() + screen::WIDTH * screen::HEIGHT}; }

inline int count_colour(const frame& f, int colour, const area& a = WHOLE_SCREEN) {
  int n = 0;
  for (int y = a.top; y <= a.bottom; ++y)
    for (int x = a.left; x <= a.right; ++x) n += f[y * screen::WIDTH + x] == colour;
  return n;
}
inline int count_colour(const scenario::outcome& o, int colour, const area& a = WHOLE_SCREEN) {
  return count_colour(o.frame, colour, a);
}

// Pixels that differ between two pictures, the clock box left out: it
// follows the time, virtual or not.
inline int differing(const frame& a, const frame& b, const area& within = WHOLE_SCREEN) {
  int n = 0;
  for (int y = within.top; y <= within.bottom; ++y)
    for (int x = within.left; x <= within.right; ++x)
      n += !clock_box::contains(x, y) && a[y * screen::WIDTH + x] != b[y * screen::WIDTH + x];
  return n;
}
inline int differing(const scenario::outcome& a, const scenario::outcome& b, const area& within = WHOLE_SCREEN) {
  return differing(a.frame, b.frame, within);
}

}  // namespace picture
