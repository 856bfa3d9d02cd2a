// A kit file: TOML that places the kit's devices at other ports, wires the
// digits' segments otherwise, and chooses the board shown on the 8255.
//
//   switches = 0x00               # port of the eight switches (IN)
//   leds = 0x01                   # port of the eight LEDs (OUT)
//   digits = [0x10, 0x11, 0x12, 0x13, 0x14, 0x15]   # left to right (OUT)
//   segments = ["a", "b", "c", "d", "e", "f", "g", "dp"]  # lit by bit 0..7
//   ppi = 0x80                    # 8255: port A here, then B, C, control
//   board = "traffic"             # or "stepper"
//
// Every key may be left out; the values above are the defaults.
#pragma once
#include <string>
#include <vector>

#include "kit/kit.h"

struct kit_file_error {
  int line, column;
  std::string message;
};

struct kit_file_read {
  kit_layout layout;
  std::vector<kit_file_error> errors;  // by line and column; none when the file is good
};

kit_file_read read_kit_text(const std::string& text);
