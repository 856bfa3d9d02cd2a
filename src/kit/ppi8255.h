// The 8255 programmable peripheral interface in mode 0: three 8-bit ports
// and a control word. Modes 1 and 2 (handshaking) are not simulated: a
// control word asking for them is refused with a message and the ports keep
// their last directions.
#pragma once
#include <cstdint>

class ppi8255 {
 public:
  // The control word after reset: mode 0, every port an input.
  static constexpr std::uint8_t RESET_WORD = 0x9B;

  ppi8255() { reset(); }
  void reset();

  // Register 0-3: ports A, B, C and the control word.
  std::uint8_t read(unsigned reg) const;
  // Empty, or why the write was not carried out.
  const char* write(unsigned reg, std::uint8_t value);

  // What the board wired to the ports sees: an output's latch, or FFH (the
  // pins pulled high) where the port, or half of port C, is an input.
  std::uint8_t pins_a() const { return a_out ? latch_a : 0xFF; }
  std::uint8_t pins_b() const { return b_out ? latch_b : 0xFF; }
  std::uint8_t pins_c() const;
  // What the ports drive onto a board: an output's latch; an input drives
  // nothing, so its lines are 0 for the lamps and coils on them.
  std::uint8_t driven_a() const { return a_out ? latch_a : 0; }
  std::uint8_t driven_b() const { return b_out ? latch_b : 0; }
  std::uint8_t driven_c() const {
    return pins_c() & static_cast<std::uint8_t>((c_high_out ? 0xF0 : 0) | (c_low_out ? 0x0F : 0));
  }
  std::uint8_t control() const { return word; }

 private:
  std::uint8_t word = RESET_WORD;
  std::uint8_t latch_a = 0, latch_b = 0, latch_c = 0;
  bool a_out = false, b_out = false, c_high_out = false, c_low_out = false;
};
