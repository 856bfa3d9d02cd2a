// Host keys to DOS codes: the table the console keyboard must follow.
#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> codes_of(SDL_Keycode sym, Uint16 mod) {
  unsigned char codes[2] = {0xEE, 0xEE};
  int n = dos_key_codes(sym, mod, codes);
  return std::vector<int>(codes, codes + n);
}

}  // namespace

TEST(KeyMap, HostKeysGiveDosCodes) {
  struct {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    std::vector<int> codes;
  } cases[] = {
      {"a", SDLK_a, KMOD_NONE, {'a'}},
      {"Shift-a", SDLK_a, KMOD_LSHIFT, {'A'}},
      {"Caps a", SDLK_a, KMOD_CAPS, {'A'}},
      {"Caps Shift-a", SDLK_a, KMOD_CAPS | KMOD_RSHIFT, {'a'}},
      {"z", SDLK_z, KMOD_NONE, {'z'}},
      {"7", SDLK_7, KMOD_NONE, {'7'}},
      {"Shift-;", SDLK_SEMICOLON, KMOD_LSHIFT, {':'}},
      {"\\", SDLK_BACKSLASH, KMOD_NONE, {'\\'}},
      {"-", SDLK_MINUS, KMOD_NONE, {'-'}},
      {"Shift-,", SDLK_COMMA, KMOD_SHIFT, {'<'}},
      {"=", SDLK_EQUALS, KMOD_NONE, {'='}},
      {"space", SDLK_SPACE, KMOD_NONE, {' '}},
      {"Enter", SDLK_RETURN, KMOD_NONE, {0x0D}},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, {0x0D}},
      {"ESC", SDLK_ESCAPE, KMOD_NONE, {0x1B}},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {0x08}},
      {"Tab", SDLK_TAB, KMOD_NONE, {0x09}},
      {"Ctrl-c", SDLK_c, KMOD_LCTRL, {0x03}},
      {"F1", SDLK_F1, KMOD_NONE, {0, 0x3B}},
      {"F2", SDLK_F2, KMOD_NONE, {0, 0x3C}},
      {"F3", SDLK_F3, KMOD_NONE, {0, 0x3D}},
      {"F7", SDLK_F7, KMOD_NONE, {0, 0x41}},
      {"F9", SDLK_F9, KMOD_NONE, {0, 0x43}},
      {"F10", SDLK_F10, KMOD_NONE, {0, 0x44}},
      {"Shift-F7 is still F7", SDLK_F7, KMOD_LSHIFT, {0, 0x41}},
      {"Up", SDLK_UP, KMOD_NONE, {0, 0x48}},
      {"Down", SDLK_DOWN, KMOD_NONE, {0, 0x50}},
      {"Left", SDLK_LEFT, KMOD_NONE, {0, 0x4B}},
      {"Right", SDLK_RIGHT, KMOD_NONE, {0, 0x4D}},
      {"Home", SDLK_HOME, KMOD_NONE, {0, 0x47}},
      {"End", SDLK_END, KMOD_NONE, {0, 0x4F}},
      {"PgUp", SDLK_PAGEUP, KMOD_NONE, {0, 0x49}},
      {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, {0, 0x51}},
      {"Ins", SDLK_INSERT, KMOD_NONE, {0, 0x52}},
      {"Del", SDLK_DELETE, KMOD_NONE, {0, 0x53}},
      {"Alt-X", SDLK_x, KMOD_LALT, {0, 0x2D}},
      {"Alt-Shift-X", SDLK_x, KMOD_RALT | KMOD_LSHIFT, {0, 0x2D}},
      {"Alt-Q", SDLK_q, KMOD_LALT, {0, 0x10}},
      {"keypad 8 with Num Lock", SDLK_KP_8, KMOD_NUM, {'8'}},
      {"keypad 8 without", SDLK_KP_8, KMOD_NONE, {0, 0x48}},
      {"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, {0, 0x53}},
      {"keypad -", SDLK_KP_MINUS, KMOD_NUM, {'-'}},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, {}},
      {"Alt alone", SDLK_LALT, KMOD_LALT, {}},
      {"F11, unknown to DOS", SDLK_F11, KMOD_NONE, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(codes_of(c.sym, c.mod), c.codes) << c.name;
}
