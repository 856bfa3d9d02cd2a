/*
 * Keeps the screen's picture in memory beside a log of the strings drawn on it, so text can be
 * found without reading pixels.
 */
#include "platform/screen.h"

namespace screen {

namespace {

// Static storage starts as zeros, so the picture is black until something is drawn.
std::uint8_t frame[WIDTH * HEIGHT];

text_log texts;

}  // namespace

std::uint8_t* pixels() { return frame; }

const std::uint32_t PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Starts raised, so even the untouched picture counts as not yet presented.
bool dirty = true;

void note_text(const char* text, int left, int top, int right, int bottom) {
  texts.note(text, left, top, right, bottom);
}

const drawn_text* find_text(const char* text, int left, int top, int right, int bottom) {
  return texts.newest(text, left, top, right, bottom);
}

const drawn_text* last_text(int left, int top, int right, int bottom) {
  // A null text matches any string, leaving the rectangle to decide.
  return texts.newest(nullptr, left, top, right, bottom);
}

}  // namespace screen
