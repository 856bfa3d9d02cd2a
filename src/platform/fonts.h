// The glyphs behind outtextxy: the 8x8 bitmap font and the small stroked font.
#pragma once
#include <cstdint>

namespace fonts {

// Bitmap font: one byte a row, top row first, bit 7 the leftmost column.
constexpr int CELL = 8;
// The rows of character c; a blank cell for a code the font lacks.
const std::uint8_t* bitmap_glyph(unsigned char c);

// Stroked font, on a grid of units: x grows right from the glyph's left
// edge, y grows down from the top of the capitals (row 0) to the baseline
// (row cap_rows - 1); descenders use the rows below.
constexpr int CAP_ROWS = 7;
constexpr int DESCENT_ROWS = 2;
// Blank units above the capitals in a stroked text's cell, as stroked fonts
// have: text set top-justified at y starts its capitals this far below y,
// which the screen layouts count on (a title at y = 15 in a bar from y = 16).
constexpr int LEAD_ROWS = 2;
constexpr int LETTER_GAP = 1;  // blank units after each stroked glyph

struct stroke_glyph {
  int width;  // columns of ink, 0 to width - 1
  // Polylines of points: each point two digits "xy", points apart by
  // spaces, polylines apart by '|'; a lone point is a dot.
  const char* strokes;
  // A solid glyph fills its whole cell, descent included, and needs no gap,
  // so that a row of them leaves nothing showing through.
  bool solid;
};

// The glyph of character c, or null for a code the font lacks.
const stroke_glyph* stroke_glyph_of(unsigned char c);
inline int advance(const stroke_glyph& g) { return g.solid ? g.width : g.width + LETTER_GAP; }

}  // namespace fonts
