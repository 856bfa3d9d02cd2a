// The reason lines of the flags, each against the flag byte the engine's
// own rules give, so a line can never disagree with the value it explains.
#include <gtest/gtest.h>

#include <string>

#include "core/alu.h"
#include "labbench/reasons.h"

namespace {

struct reason_case {
  const char* what;
  std::uint8_t op, low, a, b, m, flags_in;
  int flag;
  const char* line;
};

// The flags the instruction leaves, by the rules the engine runs on.
std::uint8_t flags_after(const reason_case& c) {
  std::uint8_t f = c.flags_in;
  switch (c.op) {
    case 0x80: alu::add(c.a, c.b, 0, f); break;               // ADD B
    case 0x88: alu::add(c.a, c.b, f & alu::FCY, f); break;    // ADC B
    case 0xC6: alu::add(c.a, c.low, 0, f); break;             // ADI
    case 0x90: alu::sub(c.a, c.b, 0, f); break;               // SUB B
    case 0xD6: alu::sub(c.a, c.low, 0, f); break;             // SUI
    case 0x98: alu::sub(c.a, c.b, f & alu::FCY, f); break;    // SBB B
    case 0xDE: alu::sub(c.a, c.low, f & alu::FCY, f); break;  // SBI
    case 0x96: alu::sub(c.a, c.m, 0, f); break;               // SUB M
    case 0xFE: alu::sub(c.a, c.low, 0, f); break;             // CPI
    case 0xA0: alu::ana(c.a, c.b, f); break;                  // ANA B
    case 0xAF: alu::xra(c.a, c.a, f); break;                  // XRA A
    case 0x04: alu::inr(c.b, f); break;                       // INR B
    case 0x35: alu::dcr(c.m, f); break;                       // DCR M
    case 0x27: alu::daa(c.a, f); break;                       // DAA
    case 0x07: alu::rlc(c.a, f); break;                       // RLC
    case 0x3F: f ^= alu::FCY; break;                          // CMC
  }
  return f;
}

TEST(FlagReasons, EachLineSaysWhyTheFlagHasItsValue) {
  const reason_case cases[] = {
      {"carry out", 0x80, 0, 0x9A, 0x7F, 0, 0, FLAG_CY, "CY = 1: 9AH + 7FH carried out of bit 7"},
      {"no carry", 0x80, 0, 0x12, 0x34, 0, 0, FLAG_CY, "CY = 0: 12H + 34H stayed in 8 bits"},
      {"carry in counts", 0x88, 0, 0x80, 0x7F, 0, alu::FCY, FLAG_CY, "CY = 1: 80H + 7FH + 1 carried out of bit 7"},
      {"half carry", 0xC6, 0x0F, 0x09, 0, 0, 0, FLAG_AC, "AC = 1: 9H + FH carried out of bit 3"},
      {"zero result", 0x80, 0, 0x80, 0x80, 0, 0, FLAG_Z, "Z = 1: the result is 00H"},
      {"sign", 0x80, 0, 0x9A, 0x7F, 0, 0, FLAG_S, "S = 0: bit 7 of the result 19H is 0"},
      {"odd parity", 0x80, 0, 0x9A, 0x7F, 0, 0, FLAG_P, "P = 0: 19H has 3 one bits, odd"},
      {"borrow from memory", 0x96, 0, 0x05, 0, 0x07, 0, FLAG_CY, "CY = 1: 05H - 07H borrowed"},
      // A borrow left in CY counts only for SBB and SBI.
      {"SUB ignores CY", 0x90, 0, 0x05, 0x05, 0, alu::FCY, FLAG_CY, "CY = 0: 05H - 05H needed no borrow"},
      {"SUI ignores CY", 0xD6, 0x05, 0x05, 0, 0, alu::FCY, FLAG_AC, "AC = 0: 5H - 5H needed no borrow from bit 4"},
      {"SBB takes CY", 0x98, 0, 0x05, 0x05, 0, alu::FCY, FLAG_CY, "CY = 1: 05H - 05H - 1 borrowed"},
      {"SBI takes CY", 0xDE, 0x05, 0x05, 0, 0, alu::FCY, FLAG_AC, "AC = 1: 5H - 5H - 1 borrowed from bit 4"},
      {"SBI result", 0xDE, 0x05, 0x05, 0, 0, alu::FCY, FLAG_Z, "Z = 0: the result FFH is not zero"},
      {"compare equal", 0xFE, 0x42, 0x42, 0, 0, 0, FLAG_Z, "Z = 1: the result is 00H"},
      {"AND clears CY", 0xA0, 0, 0xF0, 0x0F, 0, alu::FCY, FLAG_CY, "CY = 0: ANA always clears it"},
      {"AND sets AC", 0xA0, 0, 0xF0, 0x0F, 0, 0, FLAG_AC, "AC = 1: ANA always sets it"},
      {"XOR clears AC", 0xAF, 0, 0x5A, 0, 0, alu::FAC, FLAG_AC, "AC = 0: XRA always clears it"},
      {"INR keeps CY", 0x04, 0, 0, 0xFF, 0, alu::FCY, FLAG_CY, "CY = 1: INR leaves it as it was"},
      {"INR half carry", 0x04, 0, 0, 0x2F, 0, 0, FLAG_AC, "AC = 1: FH + 1 carried out of bit 3"},
      {"DCR borrows", 0x35, 0, 0, 0, 0x10, 0, FLAG_AC, "AC = 1: 0H - 1 borrowed from bit 4"},
      {"DAA low adjust", 0x27, 0, 0x9B, 0, 0, 0, FLAG_AC, "AC = 1: low digit BH > 9, so +06H"},
      {"DAA high adjust", 0x27, 0, 0x9B, 0, 0, 0, FLAG_CY, "CY = 1: high digit AH > 9, so +60H"},
      {"DAA after AC", 0x27, 0, 0x12, 0, 0, alu::FAC, FLAG_AC, "AC = 0: low digit 2H, AC was 1: +06H"},
      {"DAA after CY", 0x27, 0, 0x12, 0, 0, alu::FCY, FLAG_CY, "CY = 1: high digit 1H, CY was 1: +60H"},
      {"DAA nothing", 0x27, 0, 0x42, 0, 0, 0, FLAG_CY, "CY = 0: high digit 4H <= 9, CY was 0: no +60H"},
      {"rotate", 0x07, 0, 0x81, 0, 0, 0, FLAG_CY, "CY = 1: bit 7 of 81H went into CY"},
      {"rotate keeps Z", 0x07, 0, 0x81, 0, 0, alu::FZ, FLAG_Z, "Z = 1: RLC leaves it as it was"},
      {"complement", 0x3F, 0, 0, 0, 0, alu::FCY, FLAG_CY, "CY = 0: CMC turned 1 into 0"},
  };
  for (const reason_case& c : cases) {
    instruction_state i;
    i.op = c.op;
    i.low = c.low;
    i.m = c.m;
    i.before.a = c.a;
    i.before.b = c.b;
    i.before.f = c.flags_in;
    i.before.pc = 0x2004;
    EXPECT_EQ(std::string(explain(i, flags_after(c)).lines[c.flag]), c.line) << c.what;
  }
}

// DAD adds the pair it names to HL; POP PSW's flags are the byte it takes
// from the stack.
TEST(FlagReasons, DadNamesItsPairAndPopPswQuotesTheFlagByte) {
  struct pair_case {
    std::uint8_t op;
    const char* line;
  };
  const pair_case cases[] = {
      {0x09, "CY = 0: 1000H + 0102H stayed in 16 bits"},      // DAD B
      {0x19, "CY = 1: 1000H + F304H carried out of bit 15"},  // DAD D
      {0x29, "CY = 0: 1000H + 1000H stayed in 16 bits"},      // DAD H
      {0x39, "CY = 0: 1000H + 2FF0H stayed in 16 bits"},      // DAD SP
  };
  for (const pair_case& c : cases) {
    instruction_state i;
    i.op = c.op;
    i.before.b = 0x01, i.before.c = 0x02, i.before.d = 0xF3, i.before.e = 0x04, i.before.h = 0x10, i.before.l = 0x00;
    i.before.pc = 0x2000, i.before.sp = 0x2FF0;
    const unsigned pairs[4] = {0x0102, 0xF304, 0x1000, 0x2FF0};
    std::uint8_t f = 0;
    alu::dad(0x1000, static_cast<std::uint16_t>(pairs[(c.op >> 4) & 3]), f);
    EXPECT_EQ(std::string(explain(i, f).lines[FLAG_CY]), c.line) << int(c.op);
  }

  instruction_state pop;
  pop.op = 0xF1;
  pop.stacked = 0xD5;  // S, Z, AC, P and CY all set
  pop.before.sp = 0x2FFD;
  const flag_reasons r = explain(pop, 0xD5);
  for (int f = 0; f < FLAG_COUNT; ++f)
    EXPECT_EQ(std::string(r.lines[f]).substr(std::string(r.lines[f]).find(':')), ": from the byte D5H at 2FFDH") << f;
  EXPECT_EQ(std::string(r.lines[FLAG_AC]), "AC = 1: from the byte D5H at 2FFDH");
}

TEST(FlagReasons, HeadingNamesTheInstructionAndOnlyFlagSettersCount) {
  instruction_state i;
  i.op = 0x80;
  i.before.pc = 0x2004;
  EXPECT_EQ(std::string(explain(i, 0).heading), "Flags as ADD B at 2004H left them");
  i.op = 0xCE;  // ACI with its data byte
  i.low = 0x05;
  EXPECT_EQ(std::string(explain(i, 0).heading), "Flags as ACI 05H at 2004H left them");
  for (std::uint8_t op : {0x78, 0x3E, 0x32, 0xC3, 0xC5, 0x76, 0x23}) EXPECT_FALSE(sets_flags(op)) << int(op);
  for (std::uint8_t op : {0x80, 0xFE, 0x27, 0x09, 0xF1, 0x37, 0x3C, 0x1F}) EXPECT_TRUE(sets_flags(op)) << int(op);
}

}  // namespace
