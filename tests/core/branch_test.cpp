// Jumps, calls, returns, the stack, the codes that do nothing, and the two
// ways a run stops on its own: leaving the program window and touching an
// address outside the memory window. Each row is a program from 2000H and
// the state it must leave (flag bytes: S 80, Z 40, AC 10, P 04, CY 01).
#include <gtest/gtest.h>

#include <cstdio>

#include "programs.h"

namespace {

using B = std::vector<std::uint8_t>;

// 13 bytes of NOP put the CALL's target, and the added HLT, at 2010H.
B call_2010_then_pad() {
  B code{0xCD, 0x10, 0x20 /* CALL 2010H */};
  code.resize(0x10, 0x00);
  return code;
}

class Branches : public testing::TestWithParam<program_case> {};
TEST_P(Branches, LeaveTheState) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Table, Branches,
    testing::Values(
        program_case{"CallPushesTheReturnAddress", call_2010_then_pad(), "", "[2FFD]=03,20 SP=2FFD N=1"},
        program_case{"RetContinuesBehindTheCall", B{0xCD, 0x04, 0x20, /* CALL 2004H */ 0x76, /* HLT */ 0xC9 /* RET */},
                     "", "[2FFD]=03,20 PC=2003 N=2"},
        program_case{"PopHRightAfterTheCall", B{0xCD, 0x04, 0x20, /* CALL 2004H */ 0x00, /* NOP */ 0xE1 /* POP H */},
                     "", "HL=2003 [2FFD]=03,20 N=2"},
        program_case{"PushHThenRetGoesToHL",
                     B{0xE5, /* PUSH H */ 0xC9, /* RET */ 0x00, 0x00, 0x00, 0x3E, 0x99 /* 2005: MVI A,99H */},
                     "HL=2005", "[2FFD]=05,20 A=99 N=3"},
        program_case{"PchlGoesToHL", B{0xE9, /* PCHL */ 0x3E, 0x11, /* MVI A,11H */ 0x00}, "HL=2004", "N=1"},
        program_case{"JmpSkips", B{0xC3, 0x05, 0x20, /* JMP 2005H */ 0x3E, 0x01 /* MVI A,01H */}, "", "N=1"},
        program_case{"PushPswStoresTheFlagByteBelowA", B{0xF5 /* PUSH PSW */}, "A=12 F=41", "[2FFD]=41,12 SP=2FFD"},
        program_case{"PopPswSetsAllFiveFlags", B{0xF1 /* POP PSW */}, "[2FFF]=FF,34", "A=34 F=D5 SP=3001"},
        program_case{"PopPswIgnoresTheUnusedBits", B{0xF1 /* POP PSW */}, "[2FFF]=2A,00 F=D5", "A=00 F=00 SP=3001"},
        program_case{"PushPswPopB", B{0xF5, /* PUSH PSW */ 0xC1 /* POP B */}, "A=12 F=D5", "BC=12D5 [2FFD]=D5,12"},
        program_case{"PushesAndPopsInReverse",
                     B{0xC5, 0xD5, 0xE5, /* PUSH B; PUSH D; PUSH H */ 0xC1, 0xD1, 0xE1 /* POP B; POP D; POP H */},
                     "BC=1122 DE=3344 HL=5566", "BC=5566 HL=1122 [2FF9]=66,55,44,33,22,11"},
        program_case{"Xthl", B{0xE3 /* XTHL */}, "HL=1234 [2FFF]=78,56", "HL=5678 [2FFF]=34,12"},
        program_case{"XthlTwice", B{0xE3, 0xE3 /* XTHL; XTHL */}, "HL=1234 [2FFF]=78,56", ""},
        program_case{"Sphl", B{0xF9 /* SPHL */}, "HL=3100", "SP=3100"},
        program_case{"StackMayRunDownIntoTheProgram", B{0x31, 0x04, 0x20, /* LXI SP,2004H */ 0xC5 /* PUSH B */},
                     "BC=ABCD", "[2002]=CD,AB SP=2002"},
        program_case{"PushJustInsideTheTop", B{0x31, 0x00, 0x40, /* LXI SP,4000H */ 0xC5 /* PUSH B */}, "BC=ABCD",
                     "[3FFE]=CD,AB SP=3FFE"},
        program_case{"InAndOutSkipTheirPort", B{0xDB, 0x3E, /* IN 3EH */ 0xD3, 0x3E /* OUT 3EH */}, "A=5A F=D5", "N=2"},
        program_case{"NopsOnly", B{0x00, 0x00, 0x00}, "", "N=3"}),
    case_name);

// The eight conditions, each taken and not taken, for jumps, calls and returns.
std::vector<program_case> conditionals() {
  const char* const suffix[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
  const char* const when_true[8] = {"F=00", "F=40", "F=00", "F=01", "F=00", "F=04", "F=00", "F=80"};
  const char* const when_false[8] = {"F=40", "F=00", "F=01", "F=00", "F=04", "F=00", "F=80", "F=00"};
  std::vector<program_case> cases;
  for (int n = 0; n < 8; ++n) {
    const auto cc = static_cast<std::uint8_t>(8 * n);
    for (bool taken : {true, false}) {
      const std::string start = taken ? when_true[n] : when_false[n];
      const std::string tail = taken ? "Taken" : "NotTaken";
      // 2000 Jcc 2006H; 2003 MVI A,01H; 2005 HLT; 2006 MVI A,02H; HLT
      cases.push_back({std::string("J") + suffix[n] + tail,
                       B{static_cast<std::uint8_t>(0xC2 + cc), 0x06, 0x20, 0x3E, 0x01, 0x76, 0x3E, 0x02}, start,
                       taken ? "A=02 N=2" : "A=01 PC=2005 N=2"});
      cases.push_back({std::string("C") + suffix[n] + tail,
                       B{static_cast<std::uint8_t>(0xC4 + cc), 0x06, 0x20, 0x3E, 0x01, 0x76, 0x3E, 0x02}, start,
                       taken ? "A=02 [2FFD]=03,20 SP=2FFD N=2" : "A=01 PC=2005 N=2"});
      // 2000 CALL 2004H; 2003 HLT; 2004 Rcc; 2005 MVI A,02H; HLT
      cases.push_back({std::string("R") + suffix[n] + tail,
                       B{0xCD, 0x04, 0x20, 0x76, static_cast<std::uint8_t>(0xC0 + cc), 0x3E, 0x02}, start,
                       taken ? "[2FFD]=03,20 PC=2003 N=2" : "A=02 [2FFD]=03,20 SP=2FFD N=3"});
    }
  }
  return cases;
}
class Conditions : public testing::TestWithParam<program_case> {};
TEST_P(Conditions, DecideOnTheirFlag) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Every, Conditions, testing::ValuesIn(conditionals()), case_name);

// EI, DI, RIM, SIM, RST 0-7 and the codes Intel leaves undefined: one byte
// on, nothing else, even with the stack pointer outside the window.
std::vector<program_case> no_effect() {
  const std::uint8_t codes[] = {0xFB, 0xF3, 0x20, 0x30, 0xC7, 0xCF, 0xD7, 0xDF, 0xE7, 0xEF, 0xF7,
                                0xFF, 0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD};
  std::vector<program_case> cases;
  for (std::uint8_t c : codes) {
    char name[16];
    std::snprintf(name, sizeof name, "Code%02X", c);
    cases.push_back(
        {name, B{0x31, 0x00, 0x00, /* LXI SP,0000H */ c}, "A=5A B=10 C=21 D=32 E=43 H=54 L=65 F=D5", "SP=0000 N=2"});
  }
  return cases;
}
class NoEffect : public testing::TestWithParam<program_case> {};
TEST_P(NoEffect, StepsOneByte) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Every, NoEffect, testing::ValuesIn(no_effect()), case_name);

class IllegalJumps : public testing::TestWithParam<program_case> {};
TEST_P(IllegalJumps, StopAfterTheInstructionThatLeft) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Table, IllegalJumps,
    testing::Values(
        program_case{"Jmp0000", B{0xC3, 0x00, 0x00 /* JMP 0000H */}, "", "PC=0000 N=1", run_end::illegal_jump},
        program_case{"RetToOutside", B{0xC9 /* RET */}, "[2FFF]=00,10", "PC=1000 SP=3001 N=1", run_end::illegal_jump},
        program_case{"RunningInto3000", B{0xC3, 0xFE, 0x2F /* JMP 2FFEH; there MVI A,55H */}, "[2FFE]=3E,55",
                     "A=55 PC=3000 N=2", run_end::illegal_jump},
        program_case{"ThreeByteInstructionAt2FFF", B{0xC3, 0xFF, 0x2F /* JMP 2FFFH */}, "[2FFF]=21 [3000]=34,12",
                     "HL=1234 PC=3002 N=2", run_end::illegal_jump},
        program_case{"CallTo3000HasPushed", B{0xCD, 0x00, 0x30 /* CALL 3000H */}, "",
                     "[2FFD]=03,20 SP=2FFD PC=3000 N=1", run_end::illegal_jump},
        program_case{"PchlBelow", B{0xE9 /* PCHL */}, "HL=1FFF", "PC=1FFF N=1", run_end::illegal_jump},
        program_case{"TakenJzAbove", B{0xCA, 0x00, 0x40 /* JZ 4000H */}, "F=40", "PC=4000 N=1", run_end::illegal_jump},
        program_case{"Jump2FFFIsInside", B{0xC3, 0xFF, 0x2F /* JMP 2FFFH */}, "[2FFF]=76", "PC=2FFF N=1"}),
    case_name);

class MemoryFaults : public testing::TestWithParam<program_case> {};
TEST_P(MemoryFaults, StopBeforeTheInstruction) { check_program(GetParam()); }
INSTANTIATE_TEST_SUITE_P(
    Table, MemoryFaults,
    testing::Values(
        program_case{"MovAMBelow", B{0x3E, 0x01, /* MVI A,01H */ 0x7E /* MOV A,M */}, "HL=1FFF",
                     "A=01 PC=2002 N=1 FAULT=1FFF", run_end::memory_fault},
        program_case{"MovMAAbove", B{0x77 /* MOV M,A */}, "HL=4000", "PC=2000 N=0 FAULT=4000", run_end::memory_fault},
        program_case{"MviMAtZero", B{0x36, 0x12 /* MVI M,12H */}, "HL=0000", "PC=2000 FAULT=0000",
                     run_end::memory_fault},
        program_case{"StaAtZero", B{0x32, 0x00, 0x00 /* STA 0000H */}, "", "PC=2000 FAULT=0000", run_end::memory_fault},
        program_case{"LdaAtFFFF", B{0x3A, 0xFF, 0xFF /* LDA FFFFH */}, "", "PC=2000 FAULT=FFFF", run_end::memory_fault},
        program_case{"ShldWritesNeitherByte", B{0x22, 0xFF, 0x3F /* SHLD 3FFFH */}, "HL=1234", "PC=2000 FAULT=4000",
                     run_end::memory_fault},
        program_case{"LhldBelow", B{0x2A, 0xFF, 0x1F /* LHLD 1FFFH */}, "", "PC=2000 FAULT=1FFF",
                     run_end::memory_fault},
        program_case{"LdaxBAtZero", B{0x0A /* LDAX B */}, "BC=0000", "PC=2000 FAULT=0000", run_end::memory_fault},
        program_case{"StaxDAbove", B{0x12 /* STAX D */}, "DE=8000", "PC=2000 FAULT=8000", run_end::memory_fault},
        program_case{"InrMKeepsTheFlags", B{0x34 /* INR M */}, "HL=4000 F=00", "PC=2000 FAULT=4000",
                     run_end::memory_fault},
        program_case{"DcrMKeepsTheFlags", B{0x35 /* DCR M */}, "HL=1FFF F=D5", "PC=2000 FAULT=1FFF",
                     run_end::memory_fault},
        program_case{"AddMKeepsA", B{0x86 /* ADD M */}, "HL=4000 A=01 F=D5", "PC=2000 FAULT=4000",
                     run_end::memory_fault},
        program_case{"CmpM", B{0xBE /* CMP M */}, "HL=4000 A=01 F=00", "PC=2000 FAULT=4000", run_end::memory_fault},
        program_case{"PushLowByteBelow", B{0x31, 0x01, 0x20, /* LXI SP,2001H */ 0xC5 /* PUSH B */}, "BC=ABCD",
                     "SP=2001 PC=2003 N=1 FAULT=1FFF", run_end::memory_fault},
        program_case{"PushBothBelow", B{0x31, 0x00, 0x20, /* LXI SP,2000H */ 0xF5 /* PUSH PSW */}, "",
                     "SP=2000 PC=2003 FAULT=1FFF", run_end::memory_fault},
        program_case{"PushWrapsBelowZero", B{0x31, 0x00, 0x00, /* LXI SP,0000H */ 0xE5 /* PUSH H */}, "",
                     "SP=0000 PC=2003 FAULT=FFFF", run_end::memory_fault},
        program_case{"PushAbove", B{0x31, 0x01, 0x40, /* LXI SP,4001H */ 0xD5 /* PUSH D */}, "",
                     "SP=4001 PC=2003 FAULT=4000", run_end::memory_fault},
        program_case{"PopHighByteAbove", B{0x31, 0xFF, 0x3F, /* LXI SP,3FFFH */ 0xC1 /* POP B */}, "[3FFF]=12",
                     "SP=3FFF PC=2003 FAULT=4000", run_end::memory_fault},
        program_case{"PopPswKeepsTheFlags", B{0x31, 0xFF, 0x3F, /* LXI SP,3FFFH */ 0xF1 /* POP PSW */},
                     "[3FFF]=FF F=00", "SP=3FFF PC=2003 FAULT=4000", run_end::memory_fault},
        program_case{"CallWithTheStackBelow", B{0x31, 0x00, 0x20, /* LXI SP,2000H */ 0xCD, 0x10, 0x20 /* CALL 2010H */},
                     "", "SP=2000 PC=2003 N=1 FAULT=1FFF", run_end::memory_fault},
        program_case{"RetWithTheStackAbove", B{0x31, 0xFF, 0x3F, /* LXI SP,3FFFH */ 0xC9 /* RET */}, "",
                     "SP=3FFF PC=2003 FAULT=4000", run_end::memory_fault},
        program_case{"TakenRzWithTheStackAbove", B{0x31, 0xFF, 0x3F, /* LXI SP,3FFFH */ 0xC8 /* RZ */}, "F=40",
                     "SP=3FFF PC=2003 FAULT=4000", run_end::memory_fault},
        program_case{"XthlChangesNothing", B{0x31, 0xFF, 0x3F, /* LXI SP,3FFFH */ 0xE3 /* XTHL */}, "HL=1234 [3FFF]=99",
                     "SP=3FFF PC=2003 FAULT=4000", run_end::memory_fault},
        program_case{"UntakenCallAndReturnNeedNoStack",
                     B{0x31, 0x00, 0x20, /* LXI SP,2000H */ 0xCC, 0x10, 0x20, /* CZ 2010H */ 0xC8 /* RZ */}, "F=00",
                     "SP=2000 N=3"}),
    case_name);

}  // namespace
