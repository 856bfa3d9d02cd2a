#include "platform/screen.h"

#include <cstring>

namespace screen {

namespace {

std::uint8_t frame[width * height];

// Enough for every caption on the busiest screen several times over; older
// draws are long painted over by the time they fall out.
constexpr int log_capacity = 4096;
drawn_text text_log[log_capacity];
int log_next = 0;
int log_count = 0;

constexpr int kept_chars = sizeof(drawn_text::text) - 1;

// A text longer than an entry holds is kept cut short; such an entry
// stands for every text that begins with it.
bool same_text(const drawn_text& entry, const char* text) {
  if (std::strlen(text) <= static_cast<std::size_t>(kept_chars)) return std::strcmp(entry.text, text) == 0;
  return std::strlen(entry.text) == static_cast<std::size_t>(kept_chars) &&
         std::strncmp(entry.text, text, kept_chars) == 0;
}

// The text drawn last inside the box, of any text when text is null.
const drawn_text* newest(const char* text, int left, int top, int right, int bottom) {
  for (int i = 1; i <= log_count; ++i) {
    const drawn_text& entry = text_log[(log_next - i + log_capacity) % log_capacity];
    if (entry.left >= left && entry.top >= top && entry.right <= right && entry.bottom <= bottom &&
        (!text || same_text(entry, text)))
      return &entry;
  }
  return nullptr;
}

}  // namespace

std::uint8_t* pixels() { return frame; }

const std::uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

bool dirty = true;

void note_text(const char* text, int left, int top, int right, int bottom) {
  drawn_text& entry = text_log[log_next];
  std::strncpy(entry.text, text, kept_chars);
  entry.text[kept_chars] = '\0';
  entry.left = left;
  entry.top = top;
  entry.right = right;
  entry.bottom = bottom;
  log_next = (log_next + 1) % log_capacity;
  if (log_count < log_capacity) ++log_count;
}

const drawn_text* find_text(const char* text, int left, int top, int right, int bottom) {
  return newest(text, left, top, right, bottom);
}

const drawn_text* last_text(int left, int top, int right, int bottom) {
  return newest(nullptr, left, top, right, bottom);
}

}  // namespace screen
