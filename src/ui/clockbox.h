// Where the corner clock sits: its raised box and the centre of its text.
// Windows keep clear of the box, so the clock's drawing survives them.
#pragma once

namespace clock_box {

constexpr int left = 568, top = 454, right = 636, bottom = 474;
constexpr int text_x = 602, text_y = 464;

constexpr bool contains(int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; }

}  // namespace clock_box
