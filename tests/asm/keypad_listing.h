// Programs as the keypad puts them on the Coding Sheet, given by their
// instructions' bytes: the texts come from the keypad's own instruction
// texts, each byte after the opcode becomes a continuation entry.
#pragma once
#include <string>
#include <vector>

#include "sheets/codfile.h"
#include "sheets/mnemonics.h"

using instruction_bytes = std::vector<unsigned char>;

inline cod_program keypad_program(const std::vector<instruction_bytes>& instructions, int origin = 0x2000) {
  cod_program p;
  p.origin = origin;
  for (const instruction_bytes& b : instructions) {
    instr_text t = instruction_text(b[0], b.size() > 1 ? b[1] : 0, b.size() > 2 ? b[2] : 0);
    cod_entry first;
    std::string(t.mnemonic).copy(first.mnemonic, COD_MNEMONIC_CHARS);
    std::string(t.operand).copy(first.operand, COD_OPERAND_CHARS);
    first.opcd = b[0];
    p.entries.push_back(first);
    for (std::size_t k = 1; k < b.size(); ++k) {
      cod_entry more;
      more.mnemonic[0] = ' ';
      more.opcd = b[k];
      p.entries.push_back(more);
    }
  }
  return p;
}
