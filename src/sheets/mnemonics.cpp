#include <cstdio>
#include <string>

#include "sheets/mnemonics.h"

namespace {

const char* const PAIR_SP[4] = {"B", "D", "H", "SP"};
const char* const PAIR_PSW[4] = {"B", "D", "H", "PSW"};
const char* const ALU_REG[8] = {"ADD", "ADC", "SUB", "SBB", "ANA", "XRA", "ORA", "CMP"};
const char* const ALU_IMM[8] = {"ADI", "ACI", "SUI", "SBI", "ANI", "XRI", "ORI", "CPI"};
// 07H, 0FH, ... 3FH in order.
const char* const ACC_MISC[8] = {"RLC", "RRC", "RAL", "RAR", "DAA", "CMA", "STC", "CMC"};

enum operand_kind { NONE, BYTE, WORD };

// An instruction's texts before its operand bytes are known.
struct shape {
  char mnemonic[5];
  char prefix[8];  // register or pair part of the operand, comma included
  operand_kind kind;
  bool closing_h;
};

shape make(const char* mnemonic, const char* prefix, operand_kind kind, bool closing_h) {
  shape s{};
  std::snprintf(s.mnemonic, sizeof s.mnemonic, "%s", mnemonic);
  std::snprintf(s.prefix, sizeof s.prefix, "%s", prefix);
  s.kind = kind;
  s.closing_h = closing_h;
  return s;
}

std::string joined(const char* a, const char* b, const char* c = "") { return std::string(a) + b + c; }

shape shape_of(unsigned char op) {
  int ddd = (op >> 3) & 7, sss = op & 7, rp = (op >> 4) & 3;
  switch (op >> 6) {
    case 1:
      if (op == 0x76) return make("HLT", "", NONE, false);
      return make("MOV", joined(REGISTER_NAME[ddd], ",", REGISTER_NAME[sss]).c_str(), NONE, false);
    case 2:
      return make(ALU_REG[ddd], REGISTER_NAME[sss], NONE, false);
    case 0:
      switch (sss) {
        case 0:
          if (op == 0x00) return make("NOP", "", NONE, false);
          if (op == 0x20) return make("RIM", "", NONE, false);
          if (op == 0x30) return make("SIM", "", NONE, false);
          return make("???", "", NONE, false);
        case 1:
          if (op & 8) return make("DAD", PAIR_SP[rp], NONE, false);
          return make("LXI", joined(PAIR_SP[rp], ",").c_str(), WORD, rp != 3);
        case 2: {
          static const char* const names[8] = {"STAX", "LDAX", "STAX", "LDAX", "SHLD", "LHLD", "STA", "LDA"};
          if (ddd < 4) return make(names[ddd], PAIR_SP[rp], NONE, false);
          return make(names[ddd], "", WORD, true);
        }
        case 3:
          return make((op & 8) ? "DCX" : "INX", PAIR_SP[rp], NONE, false);
        case 4:
          return make("INR", REGISTER_NAME[ddd], NONE, false);
        case 5:
          return make("DCR", REGISTER_NAME[ddd], NONE, false);
        case 6:
          return make("MVI", joined(REGISTER_NAME[ddd], ",").c_str(), BYTE, true);
        default:
          return make(ACC_MISC[ddd], "", NONE, false);
      }
    default:
      switch (sss) {
        case 0:
          return make(joined("R", CONDITION_NAME[ddd]).c_str(), "", NONE, false);
        case 2:
          return make(joined("J", CONDITION_NAME[ddd]).c_str(), "", WORD, true);
        case 4:
          return make(joined("C", CONDITION_NAME[ddd]).c_str(), "", WORD, true);
        case 6:
          return make(ALU_IMM[ddd], "", BYTE, true);
        case 7:
          return make("RST", std::to_string(ddd).c_str(), NONE, false);
        case 1:
          if (op & 8) {
            static const char* const names[4] = {"RET", "???", "PCHL", "SPHL"};
            return make(names[rp], "", NONE, false);
          }
          return make("POP", PAIR_PSW[rp], NONE, false);
        case 5:
          if (op & 8) return make(op == 0xCD ? "CALL" : "???", "", op == 0xCD ? WORD : NONE, true);
          return make("PUSH", PAIR_PSW[rp], NONE, false);
        default: {
          static const char* const names[8] = {"JMP", "???", "OUT", "IN", "XTHL", "XCHG", "DI", "EI"};
          operand_kind kind = ddd == 0 ? WORD : (ddd == 2 || ddd == 3) ? BYTE : NONE;
          return make(names[ddd], "", kind, true);
        }
      }
  }
}

}  // namespace

instr_text instruction_text(unsigned char opcode, unsigned char low, unsigned char high) {
  shape s = shape_of(opcode);
  // Wide enough for any composition; the texts themselves fit their fields.
  char operand[32];
  const char* h = s.closing_h ? "H" : "";
  if (s.kind == BYTE)
    std::snprintf(operand, sizeof operand, "%s%02X%s", s.prefix, low, h);
  else if (s.kind == WORD)
    std::snprintf(operand, sizeof operand, "%s%02X%02X%s", s.prefix, high, low, h);
  else
    std::snprintf(operand, sizeof operand, "%s", s.prefix);
  instr_text t{};
  std::snprintf(t.mnemonic, sizeof t.mnemonic, "%s", s.mnemonic);
  std::snprintf(t.operand, sizeof t.operand, "%.7s", operand);
  return t;
}
