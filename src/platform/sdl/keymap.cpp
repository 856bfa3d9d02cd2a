#include "platform/sdl/keymap.h"

#include "platform/dos_keys.h"
#include "platform/keyboard.h"

namespace {

struct extended {
  SDL_Keycode sym;
  unsigned char scan;
};

// Function and cursor keys, with the keypad's cursor keys when Num Lock is off.
constexpr extended EXTENDED_KEYS[] = {
    // clang-format off
    {SDLK_F1, SCAN_F1},     {SDLK_F2, SCAN_F2},        {SDLK_F3, SCAN_F3},       {SDLK_F4, SCAN_F4},
    {SDLK_F5, SCAN_F5},     {SDLK_F6, SCAN_F6},        {SDLK_F7, SCAN_F7},       {SDLK_F8, SCAN_F8},
    {SDLK_F9, SCAN_F9},     {SDLK_F10, SCAN_F10},      {SDLK_HOME, SCAN_HOME},   {SDLK_UP, SCAN_UP},
    {SDLK_PAGEUP, SCAN_PGUP}, {SDLK_LEFT, SCAN_LEFT},  {SDLK_RIGHT, SCAN_RIGHT}, {SDLK_END, SCAN_END},
    {SDLK_DOWN, SCAN_DOWN}, {SDLK_PAGEDOWN, SCAN_PGDN}, {SDLK_INSERT, SCAN_INS},  {SDLK_DELETE, SCAN_DEL},
    // clang-format on
};

constexpr extended KEYPAD_CURSOR_KEYS[] = {
    // clang-format off
    {SDLK_KP_7, SCAN_HOME}, {SDLK_KP_8, SCAN_UP},   {SDLK_KP_9, SCAN_PGUP}, {SDLK_KP_4, SCAN_LEFT},
    {SDLK_KP_6, SCAN_RIGHT}, {SDLK_KP_1, SCAN_END}, {SDLK_KP_2, SCAN_DOWN}, {SDLK_KP_3, SCAN_PGDN},
    {SDLK_KP_0, SCAN_INS},  {SDLK_KP_PERIOD, SCAN_DEL},
    // clang-format on
};

// What Shift makes of the other printable keys, on the US layout.
constexpr char UNSHIFTED[] = "`1234567890-=[]\\;',./";
constexpr char SHIFTED[] = "~!@#$%^&*()_+{}|:\"<>?";

constexpr char KEYPAD_CHARS[] = "0123456789.";
// clang-format off
constexpr SDL_Keycode KEYPAD_DIGITS[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3,
                                         SDLK_KP_4, SDLK_KP_5, SDLK_KP_6, SDLK_KP_7,
                                         SDLK_KP_8, SDLK_KP_9, SDLK_KP_PERIOD};
// clang-format on

int keypad_key(SDL_Keycode sym, Uint16 mod, unsigned char codes[2]) {
  if (mod & KMOD_NUM) {
    for (int i = 0; i < 11; ++i) {
      if (KEYPAD_DIGITS[i] == sym) return dos_char(codes, KEYPAD_CHARS[i]);
    }
  } else {
    for (const extended& k : KEYPAD_CURSOR_KEYS) {
      if (k.sym == sym) return dos_extended(codes, k.scan);
    }
  }
  switch (sym) {
    case SDLK_KP_ENTER: return dos_char(codes, KEY_ENTER);
    case SDLK_KP_PLUS: return dos_char(codes, '+');
    case SDLK_KP_MINUS: return dos_char(codes, '-');
    case SDLK_KP_MULTIPLY: return dos_char(codes, '*');
    case SDLK_KP_DIVIDE: return dos_char(codes, '/');
    default: return 0;
  }
}

}  // namespace

int dos_key_codes(SDL_Keycode sym, Uint16 mod, unsigned char codes[2]) {
  for (const extended& k : EXTENDED_KEYS) {
    if (k.sym == sym) return dos_extended(codes, k.scan);
  }
  switch (sym) {
    case SDLK_RETURN: return dos_char(codes, KEY_ENTER);
    case SDLK_ESCAPE: return dos_char(codes, KEY_ESC);
    case SDLK_BACKSPACE: return dos_char(codes, KEY_BACKSPACE);
    case SDLK_TAB: return dos_char(codes, 0x09);
    case SDLK_SPACE: return dos_char(codes, ' ');
    default: break;
  }
  int keypad = keypad_key(sym, mod, codes);
  if (keypad) return keypad;

  bool shift = (mod & KMOD_SHIFT) != 0;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    int letter = sym - SDLK_a;
    if (mod & KMOD_ALT) return dos_extended(codes, LETTER_SCAN[letter]);
    if (mod & KMOD_CTRL) return dos_char(codes, ctrl_letter(letter));
    bool upper = shift != ((mod & KMOD_CAPS) != 0);
    return dos_char(codes, (upper ? 'A' : 'a') + letter);
  }
  for (int i = 0; UNSHIFTED[i]; ++i) {
    if (sym == static_cast<unsigned char>(UNSHIFTED[i])) return dos_char(codes, shift ? SHIFTED[i] : UNSHIFTED[i]);
  }
  return 0;
}
