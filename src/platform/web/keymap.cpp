#include "platform/web/keymap.h"

#include <cstring>

#include "platform/dos_keys.h"
#include "platform/keyboard.h"

namespace {

struct named_key {
  const char* key;
  unsigned char scan;
};

// The keypad's cursor keys arrive under these names too when Num Lock is off.
constexpr named_key EXTENDED_KEYS[] = {
    // clang-format off
    {"F1", SCAN_F1},         {"F2", SCAN_F2},         {"F3", SCAN_F3},         {"F4", SCAN_F4},
    {"F5", SCAN_F5},         {"F6", SCAN_F6},         {"F7", SCAN_F7},         {"F8", SCAN_F8},
    {"F9", SCAN_F9},         {"F10", SCAN_F10},       {"Home", SCAN_HOME},     {"ArrowUp", SCAN_UP},
    {"PageUp", SCAN_PGUP},   {"ArrowLeft", SCAN_LEFT}, {"ArrowRight", SCAN_RIGHT}, {"End", SCAN_END},
    {"ArrowDown", SCAN_DOWN}, {"PageDown", SCAN_PGDN}, {"Insert", SCAN_INS},   {"Delete", SCAN_DEL},
    // clang-format on
};

struct named_char {
  const char* key;
  unsigned char c;
};

constexpr named_char CONTROL_KEYS[] = {
    {"Enter", KEY_ENTER},
    {"Escape", KEY_ESC},
    {"Backspace", KEY_BACKSPACE},
    {"Tab", 0x09},
};

// "KeyA".."KeyZ": the letter key's place, whatever the layout or Alt made of it.
int letter_of(const char* code) {
  if (std::strncmp(code, "Key", 3) != 0 || code[3] < 'A' || code[3] > 'Z' || code[4]) return -1;
  return code[3] - 'A';
}

}  // namespace

int dom_key_codes(const char* key, const char* code, int modifiers, unsigned char codes[2]) {
  for (const named_key& k : EXTENDED_KEYS) {
    if (std::strcmp(key, k.key) == 0) return dos_extended(codes, k.scan);
  }
  for (const named_char& k : CONTROL_KEYS) {
    if (std::strcmp(key, k.key) == 0) return dos_char(codes, k.c);
  }
  const int letter = letter_of(code);
  if (letter >= 0 && (modifiers & DOM_ALT)) return dos_extended(codes, LETTER_SCAN[letter]);
  if (letter >= 0 && (modifiers & DOM_CTRL)) return dos_char(codes, ctrl_letter(letter));
  const auto c = static_cast<unsigned char>(key[0]);
  if (c >= ' ' && c < 0x7F && key[1] == 0) return dos_char(codes, c);
  return 0;
}
