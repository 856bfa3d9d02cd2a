/*
 * Keeps the latest drawn strings in a ring that note fills and newest searches backwards, so the
 * last draw wins when several match.
 */
#include "platform/textlog.h"

#include <cstring>

namespace {

constexpr int KEPT_CHARS = sizeof(drawn_text::text) - 1;

// A text longer than an entry holds is kept cut short; such an entry
// stands for every text that begins with it.
bool same_text(const drawn_text& entry, const char* text) {
  if (std::strlen(text) <= static_cast<std::size_t>(KEPT_CHARS)) return std::strcmp(entry.text, text) == 0;
  return std::strlen(entry.text) == static_cast<std::size_t>(KEPT_CHARS) &&
         std::strncmp(entry.text, text, KEPT_CHARS) == 0;
}

}  // namespace

void text_log::note(const char* text, int left, int top, int right, int bottom) {
  drawn_text& entry = entries[next];
  std::strncpy(entry.text, text, KEPT_CHARS);
  // strncpy adds no terminator when text has 31 characters or more.
  entry.text[KEPT_CHARS] = '\0';
  entry.left = left;
  entry.top = top;
  entry.right = right;
  entry.bottom = bottom;
  next = (next + 1) % CAPACITY;
  if (count < CAPACITY) ++count;
}

const drawn_text* text_log::newest(const char* text, int left, int top, int right, int bottom) const {
  for (int i = 1; i <= count; ++i) {
    // next is the slot after the newest entry, so i counts back from it; adding CAPACITY keeps the
    // index from going negative: next 0 and i 1 give 4095.
    const drawn_text& entry = entries[(next - i + CAPACITY) % CAPACITY];
    if (entry.left >= left && entry.top >= top && entry.right <= right && entry.bottom <= bottom &&
        (!text || same_text(entry, text)))
      return &entry;
  }
  return nullptr;
}
