// Where the corner clock sits: its raised box and the centre of its text.
// Windows keep clear of the box, so the clock's drawing survives them.
#pragma once

namespace clock_box {

constexpr int LEFT = 568, TOP = 454, RIGHT = 636, BOTTOM = 474;
constexpr int TEXT_X = 602, TEXT_Y = 464;

constexpr bool contains(int x, int y) { return x >= LEFT && x <= RIGHT && y >= TOP && y <= BOTTOM; }

}  // namespace clock_box
