// The look the bench's pages share: boxes with a blue title strip on the
// system's light grey, and small text in them.
#pragma once

namespace panel {

struct box {
  int left, top, right, bottom;
};
constexpr int STRIP = 18;      // a box's title strip
constexpr int LINE = 12;       // a line of small text
constexpr int TEXT_LEFT = 10;  // where a box's lines begin

void title_box(const box& at, const char* title);
// Small text with its middle at y, from x (or centred on it, or ending at it).
void text(int x, int y, int colour, int justify, const char* s);
void text(int x, int y, int colour, const char* s);

}  // namespace panel
