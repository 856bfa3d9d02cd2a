// What the PC's keyboard gives beyond the characters, for the backends'
// key maps.
#pragma once

// The scan codes of the letter keys a to z, which Alt with a letter gives.
inline constexpr unsigned char LETTER_SCAN[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Ctrl with a letter gives the control character 01H (a) to 1AH (z).
constexpr int ctrl_letter(int letter) { return letter + 1; }

// A key map's answer: one character code, or the extended prefix 00H and a
// scan code; returns how many codes were written.
inline int dos_char(unsigned char codes[2], int c) {
  codes[0] = static_cast<unsigned char>(c);
  return 1;
}
inline int dos_extended(unsigned char codes[2], unsigned char scan) {
  codes[0] = 0;
  codes[1] = scan;
  return 2;
}
