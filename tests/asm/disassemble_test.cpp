#include "asm/disassemble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "asm/assemble.h"
#include "asm/keypad_listing.h"
#include "core/memory.h"
#include "sheets/codwrite.h"

namespace {

// The converted text, assembled again, must give the same file.
void expect_round_trip(const cod_program& p, const std::string& name) {
  asm_listing text = listing_to_asm(p);
  ASSERT_TRUE(text.ok) << name << ": " << text.reason;
  asm_result again = assemble(text.text);
  ASSERT_TRUE(again.ok) << name << ":\n" << text.text << again.errors[0].message;
  EXPECT_EQ(cod_write_text(again.program), cod_write_text(p)) << name << ":\n" << text.text;
}

TEST(ListingToAsm, EveryInstructionComesBackAsTheSameListing) {
  // Operand bytes with letters and digits, a zero and the extremes.
  const std::vector<std::pair<unsigned char, unsigned char>> operands = {
      {0x00, 0x00}, {0x05, 0x20}, {0xFF, 0x3F}, {0xA0, 0xB9}, {0xFF, 0xFF}};
  int defined = 0;
  for (int op = 0; op < 256; ++op) {
    instr_text t = instruction_text(static_cast<unsigned char>(op), 0, 0);
    if (std::strcmp(t.mnemonic, "???") == 0) continue;
    ++defined;
    // Every word but LXI's is an address, which the assembler takes only inside the memory.
    const bool address = instruction_length(static_cast<unsigned char>(op)) == 3 && (op & 0xCF) != 0x01;
    for (auto [low, high] : operands) {
      if (address && !in_window(static_cast<unsigned>(high << 8 | low))) continue;
      instruction_bytes b = {static_cast<unsigned char>(op), low, high};
      b.resize(static_cast<std::size_t>(instruction_length(b[0])));
      expect_round_trip(keypad_program({b}), t.mnemonic + std::string(" ") + std::to_string(op));
    }
  }
  EXPECT_EQ(defined, 246) << "the 8085 defines 246 opcodes";
}

TEST(ListingToAsm, JumpAndCallTargetsInsideTheProgramGetLabels) {
  const cod_program p = keypad_program(
      {
          {0x0E, 0x03},        // 2800 MVI C,03H
          {0x0D},              // 2802 DCR C
          {0xC2, 0x02, 0x28},  // 2803 JNZ 2802: back to an instruction
          {0xCD, 0x0F, 0x28},  // 2806 CALL 280F: forward
          {0xDA, 0x16, 0x28},  // 2809 JC 2816: just behind the last byte
          {0xC3, 0x04, 0x28},  // 280C JMP 2804: into an instruction, no label
          {0xC9},              // 280F RET
          {0x21, 0x02, 0x28},  // 2810 LXI H,2802: not a jump, no label
          {0xCA, 0x00, 0x20},  // 2813 JZ 2000: outside the program
      },
      0x2800);
  const std::string expected =
      "        ORG  2800H\n"
      "        MVI  C,03H\n"
      "L2802:  DCR  C\n"
      "        JNZ  L2802\n"
      "        CALL L280F\n"
      "        JC   L2816\n"
      "        JMP  2804H\n"
      "L280F:  RET\n"
      "        LXI  H,2802H\n"
      "        JZ   2000H\n"
      "L2816:\n"
      "        END\n";
  asm_listing text = listing_to_asm(p);
  ASSERT_TRUE(text.ok) << text.reason;
  EXPECT_EQ(text.text, expected);
  expect_round_trip(p, "labels");
}

TEST(ListingToAsm, NumbersAreWrittenSoTheAssemblerReadsThem) {
  const cod_program p = keypad_program({{0x3E, 0xFF}, {0x31, 0xFF, 0x3F}, {0x3A, 0x00, 0xA0}, {0xFF}});
  asm_listing text = listing_to_asm(p);
  ASSERT_TRUE(text.ok) << text.reason;
  EXPECT_EQ(text.text,
            "        MVI  A,0FFH\n        LXI  SP,3FFFH\n        LDA  0A000H\n        RST  7\n        END\n");
}

TEST(ListingToAsm, ListingsTheKeypadCannotBuildAreRefusedWithTheirLine) {
  auto with = [](cod_program p, std::size_t k, const char* mnemonic, const char* operand) {
    std::memset(p.entries[k].mnemonic, 0, sizeof p.entries[k].mnemonic);
    std::memset(p.entries[k].operand, 0, sizeof p.entries[k].operand);
    std::string(mnemonic).copy(p.entries[k].mnemonic, COD_MNEMONIC_CHARS);
    std::string(operand).copy(p.entries[k].operand, COD_OPERAND_CHARS);
    return p;
  };
  const cod_program good = keypad_program({{0x3E, 0x05}, {0x47}});
  cod_program undefined = keypad_program({{0x00}});
  undefined.entries[0].opcd = 0x08;
  cod_program cut = good;
  cut.entries.resize(1);
  struct row {
    const char* name;
    cod_program program;
    std::string reason;
  };
  const std::vector<row> rows = {
      {"undefined opcode", with(undefined, 0, "???", ""), "line 4: the opcode 08H is not an 8085 instruction"},
      {"cut short", cut, "line 4: the instruction MVI is cut short by the end of the program"},
      {"continuation missing", with(good, 1, "MOV", "B,A"),
       "line 5: expected a continuation line of the instruction on line 4"},
      {"continuation first", with(good, 0, " ", ""), "line 4: a continuation line where an instruction should begin"},
      {"other texts", with(good, 2, "MOV", "A,B"),
       "line 6: the texts \"MOV A,B\" do not match the opcode 47H, which the keypad shows as \"MOV B,A\""},
  };
  for (const row& r : rows) {
    asm_listing text = listing_to_asm(r.program);
    EXPECT_FALSE(text.ok) << r.name;
    EXPECT_EQ(text.reason, r.reason) << r.name;
  }
  // Padded fields, as the reader gives them, are the same texts.
  EXPECT_TRUE(listing_to_asm(with(good, 2, "MOV ", "B,A    ")).ok);
}

}  // namespace
