// A kit file: TOML that places the kit's devices at other ports, wires the
// digits' segments otherwise, and chooses the board shown on the 8255.
//
//   switches = 0x00               # port of the eight switches (IN)
//   leds = 0x01                   # port of the eight LEDs (OUT)
//   digits = [0x10, 0x11, 0x12, 0x13, 0x14, 0x15]   # left to right (OUT)
//   segments = ["a", "b", "c", "d", "e", "f", "g", "dp"]  # lit by bit 0..7
//   ppi = 0x80                    # 8255: port A here, then B, C, control
//   board = "traffic"             # or "stepper"
//   intr = "RST 7"                # what answers INTR: RST 0-7, or "CALL 2100H"
//   baud = 110                    # the serial lines' rate; left out, SOD's is
//                                 # measured and SID is sent at 110
//
// Every key may be left out; the values above are the defaults.
#pragma once
#include <string>
#include <vector>

#include "core/kit_bus.h"
#include "kit/kit.h"

struct kit_file_error {
  int line, column;
  std::string message;
};

struct kit_file_read {
  kit_layout layout;
  intr_answer intr;                    // RST 7 unless the file says otherwise
  unsigned baud = 0;                   // 0 when the file gives none
  std::vector<kit_file_error> errors;  // by line and column; none when the file is good
};

kit_file_read read_kit_text(const std::string& text);
