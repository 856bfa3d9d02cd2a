// The picture behind the drawing calls: what backends present and tests read.
#pragma once
#include <cstdint>

#include "platform/textlog.h"

namespace screen {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;

// One colour index (0-15) a pixel, row by row.
std::uint8_t* pixels();
inline std::uint8_t pixel(int x, int y) { return pixels()[y * WIDTH + x]; }

// Standard 16-colour VGA palette as 0xRRGGBB.
extern const std::uint32_t PALETTE[16];

// Raised by every drawing call; a backend clears it when it presents.
extern bool dirty;

// Every string drawn on the screen by outtextxy.
using drawn_text = ::drawn_text;
void note_text(const char* text, int left, int top, int right, int bottom);
const drawn_text* find_text(const char* text, int left = 0, int top = 0, int right = WIDTH - 1,
                            int bottom = HEIGHT - 1);
// The most recently drawn text inside the rectangle, or null.
const drawn_text* last_text(int left, int top, int right, int bottom);

}  // namespace screen
