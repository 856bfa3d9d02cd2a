#include "kit/ppi8255.h"

namespace {
constexpr std::uint8_t MODE_SET = 0x80;
// Mode-set bits: an input when set.
constexpr std::uint8_t A_IN = 0x10, C_HIGH_IN = 0x08, B_IN = 0x02, C_LOW_IN = 0x01;
}  // namespace

void ppi8255::reset() {
  word = 0;
  write(3, RESET_WORD);
}

std::uint8_t ppi8255::pins_c() const {
  return static_cast<std::uint8_t>((c_high_out ? latch_c & 0xF0 : 0xF0) | (c_low_out ? latch_c & 0x0F : 0x0F));
}

std::uint8_t ppi8255::read(unsigned reg) const {
  switch (reg & 3) {
    case 0: return pins_a();
    case 1: return pins_b();
    case 2: return pins_c();
    default: return 0xFF;  // the control word cannot be read back
  }
}

const char* ppi8255::write(unsigned reg, std::uint8_t value) {
  switch (reg & 3) {
    case 0: latch_a = value; return "";
    case 1: latch_b = value; return "";
    case 2: latch_c = value; return "";
    default: break;
  }
  if (!(value & MODE_SET)) {  // bit set/reset of port C: bits 3-1 choose the bit
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << ((value >> 1) & 7));
    latch_c = static_cast<std::uint8_t>(value & 1 ? latch_c | bit : latch_c & ~bit);
    return "";
  }
  const unsigned group_a_mode = (value >> 5) & 3, group_b_mode = (value >> 2) & 1;
  if (group_a_mode != 0 || group_b_mode != 0) {
    return group_a_mode >= 2 ? "8255 mode 2 is not simulated" : "8255 mode 1 is not simulated";
  }
  word = value;
  a_out = !(value & A_IN);
  b_out = !(value & B_IN);
  c_high_out = !(value & C_HIGH_IN);
  c_low_out = !(value & C_LOW_IN);
  // A mode set clears every output latch.
  latch_a = latch_b = latch_c = 0;
  return "";
}
