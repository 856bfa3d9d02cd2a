#include "app/trace.h"

#include <cinttypes>
#include <cstdlib>
#include <string>

#include "core/opcodes.h"
#include "sheets/mnemonics.h"

void print_registers(std::FILE* out, const machine& m) {
  std::fprintf(out, "Flag %02X  A %02X  B %02X  C %02X  D %02X  E %02X  H %02X  L %02X", m.f, m.a, m.b, m.c, m.d, m.e,
               m.h, m.l);
}

// Its T-states come from the table with the flags the instruction will test.
void trace_line(const tool& t, const machine& m, std::uint16_t pc, std::uint64_t tstates_before) {
  unsigned char bytes[3] = {};
  for (unsigned k = 0; k < 3; ++k)
    if (in_window(pc + k))
      bytes[k] = m.at(pc + k);
    else if (m.kit && pc + k < VECTOR_BYTES)
      bytes[k] = m.vectors[pc + k];
  int length = instruction_length(bytes[0]);
  instr_text text = instruction_text(bytes[0], bytes[1], bytes[2]);
  std::string byte_text;
  for (int k = 0; k < length; ++k) {
    char byte[4];
    std::snprintf(byte, sizeof byte, k ? " %02X" : "%02X", bytes[k]);
    byte_text += byte;
  }
  std::printf("%04X  %-8s  %-4s %-7s  ", pc, byte_text.c_str(), text.mnemonic, text.operand);
  print_registers(stdout, m);
  const int took = tstates_with_flags(bytes[0], m.f);
  if (std::printf("  T %2d  total %" PRIu64 "\n", took, tstates_before + took) < 0 || std::ferror(stdout))
    std::exit(t.finish(1));
}
