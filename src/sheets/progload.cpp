#include "sheets/progload.h"

#include "core/opcodes.h"

bool load_program(machine& m, const cod_program& program) {
  long first = program.origin, after_hlt = first + static_cast<long>(program.entries.size()) + 1;
  if (first < static_cast<long>(MEM_BASE) || after_hlt > WINDOW_END) return false;
  std::uint8_t* at = &m.at(static_cast<unsigned>(first));
  for (const cod_entry& e : program.entries) *at++ = static_cast<unsigned char>(e.opcd);
  *at = OP_HLT;
  return true;
}
