#include <cstdio>
#include <string>

#include "sheets/mnemonics.h"

instr_text instruction_text(unsigned char opcode, unsigned char low, unsigned char high) {
  instr_text t{};
  const instruction_family* fam = family_of(opcode);
  if (!fam) {
    std::snprintf(t.mnemonic, sizeof t.mnemonic, "???");
    return t;
  }
  const int d = (opcode >> DEST_SHIFT) & 7, s = (opcode >> SOURCE_SHIFT) & 7, rp = (opcode >> PAIR_SHIFT) & 3;
  // The register or pair part of the operand, comma included, as the
  // keypad's clicks build it before the number.
  std::string prefix;
  switch (fam->form) {
    case operand_form::reg: prefix = REGISTER_NAME[s]; break;
    case operand_form::reg_dest: prefix = REGISTER_NAME[d]; break;
    case operand_form::reg_reg: prefix = std::string(REGISTER_NAME[d]) + "," + REGISTER_NAME[s]; break;
    case operand_form::reg_byte: prefix = std::string(REGISTER_NAME[d]) + ","; break;
    case operand_form::pair:
    case operand_form::pair_bd: prefix = PAIR_NAME[rp]; break;
    case operand_form::pair_psw: prefix = rp == SP_CODE ? PAIR_PSW_NAME : PAIR_NAME[rp]; break;
    case operand_form::pair_word: prefix = std::string(PAIR_NAME[rp]) + ","; break;
    case operand_form::rst: prefix = std::to_string(d); break;
    default: break;
  }
  // S, P, the comma and four digits fill LXI SP's operand: no closing H.
  const char* h = fam->form == operand_form::pair_word && rp == SP_CODE ? "" : "H";
  // Wide enough for any composition; the texts themselves fit their fields.
  char operand[32];
  if (operand_bytes(fam->form) == 1)
    std::snprintf(operand, sizeof operand, "%s%02X%s", prefix.c_str(), low, h);
  else if (operand_bytes(fam->form) == 2)
    std::snprintf(operand, sizeof operand, "%s%02X%02X%s", prefix.c_str(), high, low, h);
  else
    std::snprintf(operand, sizeof operand, "%s", prefix.c_str());
  // A conditional family's name is its letter and a lower-case c.
  if (is_conditional(fam->form))
    std::snprintf(t.mnemonic, sizeof t.mnemonic, "%c%s", fam->name[0], CONDITION_NAME[d]);
  else
    std::snprintf(t.mnemonic, sizeof t.mnemonic, "%s", fam->name);
  std::snprintf(t.operand, sizeof t.operand, "%.7s", operand);
  return t;
}

void append_instruction(std::vector<cod_entry>& entries, unsigned char opcode, unsigned char low, unsigned char high) {
  instr_text t = instruction_text(opcode, low, high);
  cod_entry first;
  std::string(t.mnemonic).copy(first.mnemonic, COD_MNEMONIC_CHARS);
  std::string(t.operand).copy(first.operand, COD_OPERAND_CHARS);
  first.opcd = opcode;
  entries.push_back(first);
  const unsigned char rest[2] = {low, high};
  for (int k = 1; k < instruction_length(opcode); ++k) {
    cod_entry more;
    more.mnemonic[0] = ' ';
    more.opcd = rest[k - 1];
    entries.push_back(more);
  }
}
