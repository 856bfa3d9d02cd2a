// The page's key events to DOS codes: the same codes as the desktop gives.
#include "platform/web/keymap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> codes_of(const char* key, const char* code, int mods) {
  unsigned char codes[2] = {0xEE, 0xEE};
  int n = dom_key_codes(key, code, mods, codes);
  return std::vector<int>(codes, codes + n);
}

}  // namespace

TEST(WebKeyMap, PageKeysGiveDosCodes) {
  struct {
    const char* key;
    const char* code;
    int mods;
    std::vector<int> codes;
  } cases[] = {
      {"a", "KeyA", 0, {'a'}},
      {"A", "KeyA", DOM_SHIFT, {'A'}},
      {"z", "KeyY", 0, {'z'}},  // a German layout: the key, not its place, gives the character
      {":", "Semicolon", DOM_SHIFT, {':'}},
      {"\\", "Backslash", 0, {'\\'}},
      {"<", "Comma", DOM_SHIFT, {'<'}},
      {" ", "Space", 0, {' '}},
      {"7", "Numpad7", 0, {'7'}},
      {"Enter", "Enter", 0, {0x0D}},
      {"Enter", "NumpadEnter", 0, {0x0D}},
      {"Escape", "Escape", 0, {0x1B}},
      {"Backspace", "Backspace", 0, {0x08}},
      {"Tab", "Tab", 0, {0x09}},
      {"F2", "F2", 0, {0, 0x3C}},
      {"F3", "F3", 0, {0, 0x3D}},
      {"F7", "F7", DOM_SHIFT, {0, 0x41}},
      {"F9", "F9", 0, {0, 0x43}},
      {"ArrowUp", "ArrowUp", 0, {0, 0x48}},
      {"ArrowDown", "ArrowDown", 0, {0, 0x50}},
      {"ArrowUp", "Numpad8", 0, {0, 0x48}},  // the keypad with Num Lock off
      {"Delete", "Delete", 0, {0, 0x53}},
      {"Delete", "NumpadDecimal", 0, {0, 0x53}},
      {"x", "KeyX", DOM_ALT, {0, 0x2D}},
      {"\u2248", "KeyX", DOM_ALT, {0, 0x2D}},  // Option-X on a Mac types a character
      {"c", "KeyC", DOM_CTRL, {0x03}},
      {"Shift", "ShiftLeft", DOM_SHIFT, {}},
      {"Dead", "BracketLeft", 0, {}},
      {"\u00e9", "Digit2", 0, {}},  // outside ASCII: DOS had no such code here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codes_of(c.key, c.code, c.mods), c.codes) << c.key << " " << c.code << " " << c.mods;
  }
}
