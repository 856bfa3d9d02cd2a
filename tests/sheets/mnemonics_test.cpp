#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sheets/mnemonics.h"

namespace {

// What the keypad's clicks put on the sheet for these bytes.
TEST(Mnemonics, TextsAreThoseTheKeypadBuilds) {
  struct row {
    std::vector<unsigned char> bytes;
    const char* mnemonic;
    const char* operand;
  };
  const std::vector<row> rows = {
      // clang-format off
      {{0x41}, "MOV", "B,C"},          {{0x77}, "MOV", "M,A"},         {{0x7E}, "MOV", "A,M"},
      {{0x3E, 0x3F}, "MVI", "A,3FH"},  {{0x36, 0x00}, "MVI", "M,00H"}, {{0x21, 0xFF, 0x2F}, "LXI", "H,2FFFH"},
      {{0x31, 0xFF, 0x3F}, "LXI", "SP,3FFF"},                          {{0x3A, 0x00, 0x40}, "LDA", "4000H"},
      {{0x32, 0x02, 0x30}, "STA", "3002H"},                            {{0x2A, 0x50, 0x20}, "LHLD", "2050H"},
      {{0x22, 0x00, 0x21}, "SHLD", "2100H"},                           {{0x1A}, "LDAX", "D"},
      {{0x02}, "STAX", "B"},           {{0xEB}, "XCHG", ""},           {{0x76}, "HLT", ""},
      {{0x00}, "NOP", ""},             {{0x86}, "ADD", "M"},           {{0x8F}, "ADC", "A"},
      {{0xC6, 0x10}, "ADI", "10H"},    {{0xCE, 0x01}, "ACI", "01H"},   {{0x90}, "SUB", "B"},
      {{0xD6, 0x02}, "SUI", "02H"},    {{0x9D}, "SBB", "L"},           {{0xDE, 0xFF}, "SBI", "FFH"},
      {{0x34}, "INR", "M"},            {{0x3D}, "DCR", "A"},           {{0x33}, "INX", "SP"},
      {{0x0B}, "DCX", "B"},            {{0x39}, "DAD", "SP"},          {{0x29}, "DAD", "H"},
      {{0x27}, "DAA", ""},             {{0xA4}, "ANA", "H"},           {{0xE6, 0x0F}, "ANI", "0FH"},
      {{0xAF}, "XRA", "A"},            {{0xEE, 0x80}, "XRI", "80H"},   {{0xB1}, "ORA", "C"},
      {{0xF6, 0x01}, "ORI", "01H"},    {{0x07}, "RLC", ""},            {{0x0F}, "RRC", ""},
      {{0x17}, "RAL", ""},             {{0x1F}, "RAR", ""},            {{0xBF}, "CMP", "A"},
      {{0xFE, 0x0A}, "CPI", "0AH"},    {{0x3F}, "CMC", ""},            {{0x37}, "STC", ""},
      {{0x2F}, "CMA", ""},             {{0xC3, 0x00, 0x20}, "JMP", "2000H"},
      {{0xC2, 0x00, 0x20}, "JNZ", "2000H"},                            {{0xFA, 0x34, 0x12}, "JM", "1234H"},
      {{0xCD, 0x10, 0x20}, "CALL", "2010H"},                           {{0xEC, 0x00, 0x25}, "CPE", "2500H"},
      {{0xD4, 0x00, 0x25}, "CNC", "2500H"},                            {{0xC9}, "RET", ""},
      {{0xF8}, "RM", ""},              {{0xC0}, "RNZ", ""},            {{0xFF}, "RST", "7"},
      {{0xC7}, "RST", "0"},            {{0xE9}, "PCHL", ""},           {{0xF5}, "PUSH", "PSW"},
      {{0xE5}, "PUSH", "H"},           {{0xC1}, "POP", "B"},           {{0xF1}, "POP", "PSW"},
      {{0xE3}, "XTHL", ""},            {{0xF9}, "SPHL", ""},           {{0xDB, 0x01}, "IN", "01H"},
      {{0xD3, 0xFE}, "OUT", "FEH"},    {{0xFB}, "EI", ""},             {{0xF3}, "DI", ""},
      {{0x20}, "RIM", ""},             {{0x30}, "SIM", ""},
      // clang-format on
  };
  for (const row& r : rows) {
    unsigned char low = r.bytes.size() > 1 ? r.bytes[1] : 0, high = r.bytes.size() > 2 ? r.bytes[2] : 0;
    instr_text t = instruction_text(r.bytes[0], low, high);
    EXPECT_STREQ(t.mnemonic, r.mnemonic) << std::hex << int(r.bytes[0]);
    EXPECT_STREQ(t.operand, r.operand) << std::hex << int(r.bytes[0]);
    EXPECT_EQ(instruction_length(r.bytes[0]), int(r.bytes.size())) << std::hex << int(r.bytes[0]);
  }
}

TEST(Mnemonics, EveryOpcodeHasItsLengthAndUndefinedCodesAreMarked) {
  const std::set<int> two = {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x36, 0x3E, 0xC6,
                             0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE, 0xD3, 0xDB};
  const std::set<int> three = {0x01, 0x11, 0x21, 0x31, 0x22, 0x2A, 0x32, 0x3A, 0xC2, 0xC3, 0xC4, 0xCA, 0xCC,
                               0xCD, 0xD2, 0xD4, 0xDA, 0xDC, 0xE2, 0xE4, 0xEA, 0xEC, 0xF2, 0xF4, 0xFA, 0xFC};
  const std::set<int> undefined = {0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD};
  for (int op = 0; op < 256; ++op) {
    int length = two.count(op) ? 2 : three.count(op) ? 3 : 1;
    EXPECT_EQ(instruction_length(static_cast<unsigned char>(op)), length) << std::hex << op;
    instr_text t = instruction_text(static_cast<unsigned char>(op), 0xAB, 0xCD);
    EXPECT_EQ(std::string(t.mnemonic) == "???", undefined.count(op) == 1) << std::hex << op;
  }
}

}  // namespace
