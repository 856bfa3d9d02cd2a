// Helpers for the toolkit's tests: a busy background that shows any pixel
// a window fails to put back, and small looks at the picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "ui/clockbox.h"

namespace ui_test {

// The clock box: showtime may draw there while a window is open.
constexpr int CLOCK_LEFT = clock_box::LEFT, CLOCK_TOP = clock_box::TOP;
constexpr int CLOCK_RIGHT = clock_box::RIGHT, CLOCK_BOTTOM = clock_box::BOTTOM;

// Squares of every colour in turn, no two neighbours alike.
inline void paint_pattern() {
  for (int y = 0; y < screen::HEIGHT; y += 6)
    for (int x = 0; x < screen::WIDTH; x += 5) {
      setfillstyle(SOLID_FILL, (x / 5 + 3 * (y / 6)) % 16);
      bar(x, y, x + 4, y + 5);
    }
}

// Pixels that differ from the snapshot now, outside the clock box.
inline int changed_pixels(const picture::frame& before) { return picture::differing(before, picture::snapshot()); }

inline std::string tones_text(const std::vector<scenario::tone>& tones) {
  std::string s;
  for (const scenario::tone& t : tones) s += std::to_string(t.hz) + "/" + std::to_string(t.ms) + " ";
  return s;
}

}  // namespace ui_test
