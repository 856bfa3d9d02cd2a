// Instructions one at a time: each row is a short program run from 2000H
// and the machine state it must leave. Flag bytes: S 80, Z 40, AC 10, P 04,
// CY 01.
#include <gtest/gtest.h>

#include <cstdio>

#include "programs.h"

namespace {

using B = std::vector<std::uint8_t>;

class DataTransfer : public testing::TestWithParam<program_case> {};
TEST_P(DataTransfer, LeavesTheState) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Table, DataTransfer,
    testing::Values(
        program_case{"HltAlone", B{}, "", "N=0"},
        program_case{"MviThenMov", B{0x3E, 0x12, /* MVI A,12H */ 0x47 /* MOV B,A */}, "F=D5", "A=12 B=12 N=2"},
        program_case{"MviMThenMovCM",
                     B{0x21, 0x50, 0x20, /* LXI H,2050H */ 0x36, 0x34, /* MVI M,34H */ 0x4E /* MOV C,M */}, "F=D5",
                     "HL=2050 [2050]=34 C=34"},
        program_case{"LxiSpMovesOnlyTheStackPointer", B{0x31, 0x00, 0x30 /* LXI SP,3000H */}, "", "SP=3000"},
        program_case{"LxiLowByteFirst",
                     B{0x01, 0x34, 0x12, /* LXI B,1234H */ 0x11, 0x78, 0x56, /* LXI D,5678H */ 0x21, 0xBC,
                       0x9A /* LXI H,9ABCH */},
                     "", "BC=1234 DE=5678 HL=9ABC"},
        program_case{"ShldLowByteAtTheLowerAddress", B{0x22, 0x00, 0x21 /* SHLD 2100H */}, "HL=1234", "[2100]=34,12"},
        program_case{"LhldLowByteFromTheLowerAddress", B{0x2A, 0x00, 0x30 /* LHLD 3000H */}, "[3000]=CD,AB", "HL=ABCD"},
        program_case{"LdaThenSta", B{0x3A, 0x10, 0x30, /* LDA 3010H */ 0x32, 0x11, 0x30 /* STA 3011H */}, "[3010]=5A",
                     "A=5A [3011]=5A"},
        program_case{"StaAtTheTopOfTheDataArea", B{0x32, 0xFF, 0x3F /* STA 3FFFH */}, "A=42", "[3FFF]=42"},
        program_case{"LdaxBStaxD", B{0x0A, /* LDAX B */ 0x12 /* STAX D */}, "BC=3000 DE=3001 [3000]=77",
                     "A=77 [3001]=77"},
        program_case{"LdaxDStaxB", B{0x1A, /* LDAX D */ 0x02 /* STAX B */}, "DE=3002 BC=3003 [3002]=66",
                     "A=66 [3003]=66"},
        program_case{"Xchg", B{0xEB /* XCHG */}, "HL=1234 DE=5678", "HL=5678 DE=1234"},
        program_case{"XchgTwice", B{0xEB, 0xEB /* XCHG; XCHG */}, "HL=1234 DE=5678", ""}),
    case_name);

// Every MOV and MVI, from registers that all hold different values.
std::vector<program_case> moves() {
  const char names[] = "BCDEHLMA";
  const char* const start = "B=10 C=21 D=32 E=43 H=30 L=65 A=77 [3065]=9C F=D5";
  const std::uint8_t value[8] = {0x10, 0x21, 0x32, 0x43, 0x30, 0x65, 0x9C, 0x77};
  auto set = [&](int code, std::uint8_t v) {
    char t[16];
    if (code == 6)
      std::snprintf(t, sizeof t, "[3065]=%02X", v);
    else
      std::snprintf(t, sizeof t, "%c=%02X", names[code], v);
    return std::string(t);
  };
  std::vector<program_case> cases;
  for (int d = 0; d < 8; ++d) {
    for (int s = 0; s < 8; ++s) {
      if (d == 6 && s == 6) continue;  // 76H is HLT
      const std::uint8_t op = static_cast<std::uint8_t>(0x40 + 8 * d + s);
      cases.push_back({std::string("Mov") + names[d] + names[s], B{op}, start, set(d, value[s])});
    }
    cases.push_back(
        {std::string("Mvi") + names[d], B{static_cast<std::uint8_t>(0x06 + 8 * d), 0xA5}, start, set(d, 0xA5)});
  }
  return cases;
}
class Moves : public testing::TestWithParam<program_case> {};
TEST_P(Moves, CopyOneByte) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Every, Moves, testing::ValuesIn(moves()), case_name);

class Arithmetic : public testing::TestWithParam<program_case> {};
TEST_P(Arithmetic, LeavesTheState) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Table, Arithmetic,
    testing::Values(
        program_case{"SubAClearsEverything", B{0x97 /* SUB A */}, "A=3E F=95", "A=00 F=44"},
        program_case{"XraAClearsEverything", B{0xAF /* XRA A */}, "A=5A F=95", "A=00 F=44"},
        program_case{"AnaAKeepsA", B{0xA7 /* ANA A */}, "A=5A F=01", "F=14"},
        program_case{"CpiOwnValue", B{0xFE, 0x42 /* CPI 42H */}, "A=42 F=01", "F=44"},
        program_case{"AddMReadsHL", B{0x86 /* ADD M */}, "A=10 HL=3005 [3005]=01", "A=11 F=04"},
        program_case{"SubMReadsHL", B{0x96 /* SUB M */}, "A=10 HL=3005 [3005]=01", "A=0F F=14"},
        program_case{"CmpMReadsHL", B{0xBE /* CMP M */}, "A=10 HL=3005 [3005]=01", "F=14"},
        program_case{"AdcMWithCarry", B{0x8E /* ADC M */}, "A=0F HL=3000 [3000]=F1 F=01", "A=01 F=11"},
        program_case{"SbbMWithBorrow", B{0x9E /* SBB M */}, "A=0F HL=3000 [3000]=F1 F=01", "A=1D F=05"},
        program_case{"AnaM", B{0xA6 /* ANA M */}, "A=0F HL=3000 [3000]=F1 F=01", "A=01 F=10"},
        program_case{"OraM", B{0xB6 /* ORA M */}, "A=0F HL=3000 [3000]=F1 F=11", "A=FF F=84"},
        program_case{"XraM", B{0xAE /* XRA M */}, "A=0F HL=3000 [3000]=F1 F=11", "A=FE F=80"},
        program_case{"AciCountsTheCarry", B{0xCE, 0x00 /* ACI 00H */}, "A=0F F=01", "A=10 F=10"},
        program_case{"SbiCountsTheBorrow", B{0xDE, 0x01 /* SBI 01H */}, "A=10 F=01", "A=0E F=10"},
        program_case{"Ani", B{0xE6, 0x3C /* ANI 3CH */}, "A=F0 F=01", "A=30 F=14"},
        program_case{"Ori", B{0xF6, 0x0F /* ORI 0FH */}, "A=F0 F=11", "A=FF F=84"},
        program_case{"Xri", B{0xEE, 0xFF /* XRI FFH */}, "A=F0 F=11", "A=0F F=04"},
        program_case{"AdiThenDaa", B{0x3E, 0x38, /* MVI A,38H */ 0xC6, 0x45, /* ADI 45H */ 0x27 /* DAA */}, "",
                     "A=83 F=90"},
        program_case{"InrMOnFF", B{0x34 /* INR M */}, "HL=3000 [3000]=FF F=01", "[3000]=00 F=55"},
        program_case{"DcrMOn00", B{0x35 /* DCR M */}, "HL=3000 F=00", "[3000]=FF F=94"},
        program_case{"DcrMKeepsCarry", B{0x35 /* DCR M */}, "HL=3000 [3000]=10 F=01", "[3000]=0F F=15"},
        program_case{"InrThenDcrKeepsTheCarry", B{0x3C, /* INR A */ 0x3D /* DCR A */}, "A=7F F=01", "F=11"},
        program_case{"InxSpWraps", B{0x31, 0xFF, 0xFF, /* LXI SP,FFFFH */ 0x33 /* INX SP */}, "", "SP=0000"},
        program_case{"DcxSpWraps", B{0x31, 0x00, 0x00, /* LXI SP,0000H */ 0x3B /* DCX SP */}, "", "SP=FFFF"},
        program_case{"InxB", B{0x03 /* INX B */}, "BC=FFFF F=D5", "BC=0000"},
        program_case{"InxD", B{0x13 /* INX D */}, "DE=12FF F=00", "DE=1300"},
        program_case{"InxH", B{0x23 /* INX H */}, "HL=1234", "HL=1235"},
        program_case{"DcxB", B{0x0B /* DCX B */}, "BC=0000 F=D5", "BC=FFFF"},
        program_case{"DcxD", B{0x1B /* DCX D */}, "DE=1300", "DE=12FF"},
        program_case{"DcxH", B{0x2B /* DCX H */}, "HL=1235 F=00", "HL=1234"},
        program_case{"DadSpRightAfterTheStart", B{0x39 /* DAD SP */}, "HL=0001 F=40", "HL=3000"},
        program_case{"DadHDoubles", B{0x29 /* DAD H */}, "HL=8000 F=40", "HL=0000 F=41"},
        program_case{"DadBCarries", B{0x09 /* DAD B */}, "HL=FFFF BC=0001 F=00", "HL=0000 F=01"},
        program_case{"DadDClearsCarry", B{0x19 /* DAD D */}, "HL=1234 DE=1111 F=01", "HL=2345 F=00"},
        program_case{"Rlc", B{0x07 /* RLC */}, "A=80 F=00", "A=01 F=01"},
        program_case{"Rrc", B{0x0F /* RRC */}, "A=01 F=00", "A=80 F=01"},
        program_case{"RalKeepsZ", B{0x17 /* RAL */}, "A=80 F=40", "A=00 F=41"},
        program_case{"RarKeepsZ", B{0x1F /* RAR */}, "A=01 F=40", "A=00 F=41"},
        program_case{"CmaOnce", B{0x2F /* CMA */}, "A=5A F=D5", "A=A5"},
        program_case{"CmaTwice", B{0x2F, 0x2F /* CMA; CMA */}, "A=5A F=D5", ""},
        program_case{"CmcTwice", B{0x3F, 0x3F /* CMC; CMC */}, "F=54", ""},
        program_case{"StcThenCmc", B{0x37, /* STC */ 0x3F /* CMC */}, "F=D4", ""}),
    case_name);

// INR and DCR of every register at the wrapping values, the others untouched.
std::vector<program_case> steps_by_one() {
  const char names[] = "BCDEHLMA";
  const char* const start = "B=10 C=21 D=32 E=43 H=30 L=65 A=77 [3065]=9C F=01";
  std::vector<program_case> cases;
  for (int r = 0; r < 8; ++r) {
    char up_start[80], down_start[80], up_want[16], down_want[16];
    const std::string at = r == 6 ? "[3065]" : std::string(1, names[r]);
    std::snprintf(up_start, sizeof up_start, "%s %s=FF", start, at.c_str());
    std::snprintf(down_start, sizeof down_start, "%s %s=00", start, at.c_str());
    std::snprintf(up_want, sizeof up_want, "%s=00 F=55", at.c_str());
    std::snprintf(down_want, sizeof down_want, "%s=FF F=95", at.c_str());
    if (r == 4) {  // H moves HL out of the window; keep M for its own row
      std::snprintf(up_start, sizeof up_start, "%s H=FF", start);
      std::snprintf(down_start, sizeof down_start, "%s H=00", start);
    }
    cases.push_back({std::string("Inr") + names[r], B{static_cast<std::uint8_t>(0x04 + 8 * r)}, up_start, up_want});
    cases.push_back({std::string("Dcr") + names[r], B{static_cast<std::uint8_t>(0x05 + 8 * r)}, down_start, down_want});
  }
  return cases;
}
class StepsByOne : public testing::TestWithParam<program_case> {};
TEST_P(StepsByOne, WrapAndKeepTheCarry) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Every, StepsByOne, testing::ValuesIn(steps_by_one()), case_name);

}  // namespace
