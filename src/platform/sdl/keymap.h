// Host keys to DOS key codes, as the console keyboard delivers them.
#pragma once
#include <SDL2/SDL_keyboard.h>

// Writes the codes for a key going down with the modifiers mod: one byte
// for a character, 00H and the scan code for an extended key. Returns how
// many codes were written (0 for a key that gives none, such as Shift).
int dos_key_codes(SDL_Keycode sym, Uint16 mod, unsigned char codes[2]);
