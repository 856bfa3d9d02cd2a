// Every instruction button through the keypad at the real button places:
// which buttons each stage offers, and the entries the sheet receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/desk.h"

namespace {

struct press {
  desk::area keypad;
  const char* caption;
};

const press R(const char* c) { return {desk::REGISTERS, c}; }
const press P(const char* c) { return {desk::PAIRS, c}; }
const press N(const char* c) { return {desk::DIGITS, c}; }
const press J(const char* c) { return {desk::CONDITIONS, c}; }

// What each stage offers, while the instruction keypad is off.
const std::string REST = "instr[all] regs[] pairs[] digits[] conds[]";
const std::string ANY_REG = "instr[none] regs[A B C D E H L M] pairs[] digits[] conds[]";
const std::string NOT_M = "instr[none] regs[A B C D E H L] pairs[] digits[] conds[]";
const std::string PAIRS_SP = "instr[none] regs[] pairs[B D H SP] digits[] conds[]";
const std::string PAIRS_PSW = "instr[none] regs[] pairs[B D H PSW] digits[] conds[]";
const std::string PAIRS_BD = "instr[none] regs[] pairs[B D] digits[] conds[]";
const std::string HEX = "instr[none] regs[] pairs[] digits[0 1 2 3 4 5 6 7 8 9 A B C D E F] conds[]";
const std::string HEX07 = "instr[none] regs[] pairs[] digits[0 1 2 3 4 5 6 7] conds[]";
const std::string COND = "instr[none] regs[] pairs[] digits[] conds[NZ Z NC C PO PE P M]";

struct build_case {
  const char* name;
  const char* caption;
  std::vector<press> operands;
  std::vector<std::string> stages;  // offered before each operand click
  const char* entries;
};

void PrintTo(const build_case& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> hex(int n) { return std::vector<std::string>(n, HEX); }
std::vector<std::string> then(std::string first, std::vector<std::string> rest) {
  rest.insert(rest.begin(), first);
  return rest;
}

const std::vector<build_case> CASES = {
    {"MOV_B_C", "MOV", {R("B"), R("C")}, {ANY_REG, ANY_REG}, "[MOV|B,C|41]"},
    {"MOV_M_A", "MOV", {R("M"), R("A")}, {ANY_REG, NOT_M}, "[MOV|M,A|77]"},
    {"MOV_A_M", "MOV", {R("A"), R("M")}, {ANY_REG, ANY_REG}, "[MOV|A,M|7E]"},
    {"MVI", "MVI", {R("A"), N("3"), N("F")}, then(ANY_REG, hex(2)), "[MVI|A,3FH|3E][ ||3F]"},
    {"MVI_M", "MVI", {R("M"), N("0"), N("0")}, then(ANY_REG, hex(2)), "[MVI|M,00H|36][ ||00]"},
    {"LDA", "LDA", {N("4"), N("0"), N("0"), N("0")}, hex(4), "[LDA|4000H|3A][ ||00][ ||40]"},
    {"STA", "STA", {N("3"), N("0"), N("5"), N("0")}, hex(4), "[STA|3050H|32][ ||50][ ||30]"},
    {"LHLD", "LHLD", {N("2"), N("0"), N("5"), N("0")}, hex(4), "[LHLD|2050H|2A][ ||50][ ||20]"},
    {"SHLD", "SHLD", {N("2"), N("1"), N("0"), N("0")}, hex(4), "[SHLD|2100H|22][ ||00][ ||21]"},
    {"LDAX", "LDAX", {P("D")}, {PAIRS_BD}, "[LDAX|D|1A]"},
    {"STAX", "STAX", {P("B")}, {PAIRS_BD}, "[STAX|B|02]"},
    {"LXI_H",
     "LXI",
     {P("H"), N("2"), N("F"), N("F"), N("F")},
     then(PAIRS_SP, hex(4)),
     "[LXI|H,2FFFH|21][ ||FF][ ||2F]"},
    {"LXI_SP",
     "LXI",
     {P("SP"), N("3"), N("F"), N("F"), N("F")},
     then(PAIRS_SP, hex(4)),
     "[LXI|SP,3FFF|31][ ||FF][ ||3F]"},
    {"XCHG", "XCHG", {}, {}, "[XCHG||EB]"},
    {"HLT", "HLT", {}, {}, "[HLT||76]"},
    {"NOP", "NOP", {}, {}, "[NOP||00]"},
    {"ADD", "ADD", {R("M")}, {ANY_REG}, "[ADD|M|86]"},
    {"ADI", "ADI", {N("1"), N("0")}, hex(2), "[ADI|10H|C6][ ||10]"},
    {"ADC", "ADC", {R("A")}, {ANY_REG}, "[ADC|A|8F]"},
    {"ACI", "ACI", {N("0"), N("1")}, hex(2), "[ACI|01H|CE][ ||01]"},
    {"SUB", "SUB", {R("B")}, {ANY_REG}, "[SUB|B|90]"},
    {"SUI", "SUI", {N("0"), N("2")}, hex(2), "[SUI|02H|D6][ ||02]"},
    {"SBB", "SBB", {R("L")}, {ANY_REG}, "[SBB|L|9D]"},
    {"SBI", "SBI", {N("F"), N("F")}, hex(2), "[SBI|FFH|DE][ ||FF]"},
    {"INR", "INR", {R("M")}, {ANY_REG}, "[INR|M|34]"},
    {"DCR", "DCR", {R("A")}, {ANY_REG}, "[DCR|A|3D]"},
    {"INX", "INX", {P("SP")}, {PAIRS_SP}, "[INX|SP|33]"},
    {"DCX", "DCX", {P("B")}, {PAIRS_SP}, "[DCX|B|0B]"},
    {"DAD", "DAD", {P("H")}, {PAIRS_SP}, "[DAD|H|29]"},
    {"DAA", "DAA", {}, {}, "[DAA||27]"},
    {"ANA", "ANA", {R("H")}, {ANY_REG}, "[ANA|H|A4]"},
    {"ANI", "ANI", {N("0"), N("F")}, hex(2), "[ANI|0FH|E6][ ||0F]"},
    {"XRA", "XRA", {R("A")}, {ANY_REG}, "[XRA|A|AF]"},
    {"XRI", "XRI", {N("8"), N("0")}, hex(2), "[XRI|80H|EE][ ||80]"},
    {"ORA", "ORA", {R("C")}, {ANY_REG}, "[ORA|C|B1]"},
    {"ORI", "ORI", {N("0"), N("1")}, hex(2), "[ORI|01H|F6][ ||01]"},
    {"RLC", "RLC", {}, {}, "[RLC||07]"},
    {"RRC", "RRC", {}, {}, "[RRC||0F]"},
    {"RAL", "RAL", {}, {}, "[RAL||17]"},
    {"RAR", "RAR", {}, {}, "[RAR||1F]"},
    {"CMP", "CMP", {R("A")}, {ANY_REG}, "[CMP|A|BF]"},
    {"CPI", "CPI", {N("0"), N("A")}, hex(2), "[CPI|0AH|FE][ ||0A]"},
    {"CMC", "CMC", {}, {}, "[CMC||3F]"},
    {"STC", "STC", {}, {}, "[STC||37]"},
    {"JMP", "JMP", {N("2"), N("0"), N("0"), N("0")}, hex(4), "[JMP|2000H|C3][ ||00][ ||20]"},
    {"Jc_NZ", "Jc", {J("NZ"), N("2"), N("0"), N("0"), N("0")}, then(COND, hex(4)), "[JNZ|2000H|C2][ ||00][ ||20]"},
    {"CALL", "CALL", {N("2"), N("0"), N("1"), N("0")}, hex(4), "[CALL|2010H|CD][ ||10][ ||20]"},
    {"Cc_PE", "Cc", {J("PE"), N("2"), N("5"), N("0"), N("0")}, then(COND, hex(4)), "[CPE|2500H|EC][ ||00][ ||25]"},
    {"RET", "RET", {}, {}, "[RET||C9]"},
    {"Rc_M", "Rc", {J("M")}, {COND}, "[RM||F8]"},
    {"RST", "RST", {N("7")}, {HEX07}, "[RST|7|FF]"},
    {"PCHL", "PCHL", {}, {}, "[PCHL||E9]"},
    {"PUSH", "PUSH", {P("PSW")}, {PAIRS_PSW}, "[PUSH|PSW|F5]"},
    {"POP", "POP", {P("B")}, {PAIRS_PSW}, "[POP|B|C1]"},
    {"XTHL", "XTHL", {}, {}, "[XTHL||E3]"},
    {"SPHL", "SPHL", {}, {}, "[SPHL||F9]"},
    {"IN", "IN", {N("0"), N("1")}, hex(2), "[IN|01H|DB][ ||01]"},
    {"OUT", "OUT", {N("0"), N("2")}, hex(2), "[OUT|02H|D3][ ||02]"},
    {"EI", "EI", {}, {}, "[EI||FB]"},
    {"DI", "DI", {}, {}, "[DI||F3]"},
    {"RIM", "RIM", {}, {}, "[RIM||20]"},
    {"SIM", "SIM", {}, {}, "[SIM||30]"},
    {"CMA", "CMA", {}, {}, "[CMA||2F]"},
};

// The instruction click and the first `operands` operand clicks, quick taps
// or a hand's clicks.
scenario::script clicks(const build_case& c, std::size_t operands, bool quick) {
  scenario::script s;
  s.wait(20);
  const auto one = [&](desk::area a, const char* caption) {
    if (quick)
      desk::tap(s, caption, a);
    else
      desk::click(s, caption, a);
  };
  one(desk::INSTRUCTIONS, c.caption);
  for (std::size_t i = 0; i < operands; ++i) one(c.operands[i].keypad, c.operands[i].caption);
  return s;
}

std::string state() { return desk::enabled() + " " + desk::listing(); }

class Builder : public testing::TestWithParam<build_case> {};

TEST_P(Builder, OffersOnlyTheValidButtonsAndWritesTheEntries) {
  const build_case& c = GetParam();
  ASSERT_EQ(c.stages.size(), c.operands.size());
  for (std::size_t k = 0; k < c.stages.size(); ++k) {
    const scenario::outcome o = scenario::run(clicks(c, k, false), desk::run, desk::enabled);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, c.stages[k]) << "before operand " << k + 1;
  }
  const scenario::outcome o = scenario::run(clicks(c, c.operands.size(), false), desk::run, state);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, REST + " " + c.entries);
  ASSERT_FALSE(o.tones.empty());
  EXPECT_EQ(o.tones.back().hz, 1000u);
  EXPECT_EQ(o.tones.back().ms, 50u);
}

// Press and release between two polls, at every stage.
TEST_P(Builder, TakesQuickTapsAtEveryStage) {
  const build_case& c = GetParam();
  const scenario::outcome o = scenario::run(clicks(c, c.operands.size(), true), desk::run, state);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, REST + " " + c.entries);
}

INSTANTIATE_TEST_SUITE_P(AllButtons, Builder, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The press on "3" ends and a tap on "F" comes and goes before the next
// poll: the poll that ends the wait on "3" holds the tap, and the next stage
// must take it.
TEST(Builder, TakesATapThatArrivesWithTheReleaseOfThePreviousButton) {
  scenario::script s;
  s.wait(20);
  desk::clicks(s, "i:MVI r:A d:3");
  // Replace the plain click's release with the quick sequence.
  s.steps.resize(s.steps.size() - 2);
  s.release();
  desk::tap(s, "F", desk::DIGITS);
  const scenario::outcome o = scenario::run(s, desk::run, state);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, REST + " [MVI|A,3FH|3E][ ||3F]");
}

TEST(Builder, EveryInstructionButtonHasACase) {
  std::vector<std::string> seen;
  for (const build_case& c : CASES) seen.push_back(c.caption);
  for (int i = 0; i < UNDO_INDEX; ++i)
    EXPECT_NE(std::find(seen.begin(), seen.end(), instruction[i]), seen.end()) << instruction[i];
}

}  // namespace
