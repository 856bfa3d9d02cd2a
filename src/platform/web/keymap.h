// The page's key events to DOS key codes, as the console keyboard delivers
// them. The browser has already applied Shift, Caps Lock, Num Lock and the
// layout to the event's key; its code names the physical key.
#pragma once

enum dom_modifiers { DOM_SHIFT = 1, DOM_CTRL = 2, DOM_ALT = 4 };

// Writes the codes for a key going down: one byte for a character, 00H and
// the scan code for an extended key. key and code are the event's fields
// ("a", "KeyA"; "ArrowUp", "Numpad8"). Returns how many codes were written:
// 0 for a key that gives none (Shift alone, a character outside ASCII).
int dom_key_codes(const char* key, const char* code, int modifiers, unsigned char codes[2]);
