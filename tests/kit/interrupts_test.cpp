// The interrupt rules one row each: a script of line changes, EI, DI, SIM,
// RIM and sample points, with what each sample takes and each RIM reads.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/interrupts.h"

namespace {

// Steps, separated by spaces:
//   +TRAP -RST7.5 ...  raise or lower a line (TRAP RST7.5 RST6.5 RST5.5 INTR)
//   EI DI              the instructions
//   SIM=xx             SIM with A = xx (hex)
//   RIM=xx             RIM must read xx (SID low)
//   ?LINE ?-           a sample point must take LINE, or nothing
struct rule_case {
  const char* rule;
  const char* script;
};

bool* line_of(interrupt_lines& l, const std::string& name) {
  if (name == "TRAP") return &l.trap;
  if (name == "RST7.5") return &l.rst75;
  if (name == "RST6.5") return &l.rst65;
  if (name == "RST5.5") return &l.rst55;
  if (name == "INTR") return &l.intr;
  return nullptr;
}

class InterruptRules : public testing::TestWithParam<rule_case> {};

TEST_P(InterruptRules, Hold) {
  interrupt_state s;
  interrupt_lines l;
  std::istringstream in(GetParam().script);
  std::string step;
  int n = 0;
  while (in >> step) {
    SCOPED_TRACE("step " + std::to_string(++n) + " '" + step + "' of: " + GetParam().script);
    const std::string rest = step.substr(step.find('=') + 1);
    if (step[0] == '+' || step[0] == '-') {
      bool* line = line_of(l, step.substr(1));
      ASSERT_NE(line, nullptr);
      *line = step[0] == '+';
      lines_now(s, l);
    } else if (step == "EI") {
      ei(s);
    } else if (step == "DI") {
      di(s);
    } else if (step.rfind("SIM=", 0) == 0) {
      sim(s, static_cast<std::uint8_t>(std::stoul(rest, nullptr, 16)));
    } else if (step.rfind("RIM=", 0) == 0) {
      EXPECT_EQ(rim(s, l, false), std::stoul(rest, nullptr, 16));
    } else if (step == "SOD=1" || step == "SOD=0") {
      EXPECT_EQ(s.sod, step == "SOD=1");
    } else if (step[0] == '?') {
      const interrupt_line taken = sample(s, l);
      EXPECT_EQ(std::string(taken == interrupt_line::none ? "-" : line_name(taken)), step.substr(1));
    } else {
      FAIL() << "unknown step";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, InterruptRules,
    testing::Values(
        rule_case{"start: disabled, all masked, nothing latched, SOD low", "RIM=07 SOD=0 +RST6.5 +INTR ?-"},
        rule_case{"priority TRAP, 7.5, 6.5, 5.5, INTR",
                  "SIM=08 EI ?- +INTR +RST5.5 +RST6.5 +RST7.5 +TRAP ?TRAP EI ?- ?RST7.5 EI ?- ?RST6.5 -RST6.5 EI "
                  "?- ?RST5.5 -RST5.5 EI ?- ?INTR"},
        rule_case{"TRAP ignores the enable and the masks", "DI SIM=0F +TRAP ?TRAP"},
        rule_case{"TRAP is taken once a rising edge, armed again after low", "+TRAP ?TRAP ?- ?- -TRAP ?- +TRAP ?TRAP"},
        rule_case{"TRAP that falls before its sample is not taken", "+TRAP -TRAP ?-"},
        rule_case{"an edge of RST 7.5 latches while masked and disabled",
                  "+RST7.5 -RST7.5 RIM=47 ?- SIM=08 EI ?- ?RST7.5 RIM=00"},
        rule_case{"SIM with bit 4 clears the 7.5 flip-flop", "+RST7.5 -RST7.5 RIM=47 SIM=10 RIM=07"},
        rule_case{"RST 7.5 takes edges, not levels", "SIM=08 EI ?- +RST7.5 ?RST7.5 EI ?- ?-"},
        rule_case{"RST 6.5 and 5.5 are levels: a dropped line is lost",
                  "SIM=08 EI +RST6.5 -RST6.5 +RST5.5 -RST5.5 ?- ?-"},
        rule_case{"a masked level waits for its unmasking", "SIM=0A EI ?- +RST6.5 ?- SIM=08 ?RST6.5"},
        rule_case{"INTR follows the enable alone", "SIM=0F +INTR ?- EI ?- ?INTR ?-"},
        rule_case{"EI enables at once but nothing is taken at its own end", "SIM=08 +RST5.5 EI RIM=18 ?- ?RST5.5"},
        rule_case{"DI acts at once; DI after EI leaves them disabled", "SIM=08 +RST5.5 EI DI ?- ?- RIM=10"},
        rule_case{"a taken interrupt clears the enable", "SIM=08 EI ?- +INTR ?INTR RIM=00"},
        rule_case{"SIM changes the masks only with bit 3", "SIM=00 RIM=07 SIM=0B RIM=03 SIM=04 RIM=03"},
        rule_case{"SIM changes SOD only with bit 6", "SIM=80 SOD=0 SIM=C0 SOD=1 SIM=00 SOD=1 SIM=40 SOD=0"},
        rule_case{"RIM reads the 6.5 and 5.5 lines whatever the masks", "+RST6.5 +RST5.5 RIM=37 DI RIM=37"},
        rule_case{"the first RIM after TRAP shows the enable before it", "SIM=08 EI ?- +TRAP ?TRAP RIM=08 RIM=00"}),
    [](const testing::TestParamInfo<rule_case>& info) { return "rule" + std::to_string(info.index); });

TEST(InterruptRules, WhatAHaltedProgramMayWaitFor) {
  interrupt_state s;
  EXPECT_TRUE(could_take(s, interrupt_line::trap));
  EXPECT_FALSE(could_take(s, interrupt_line::rst75));
  EXPECT_FALSE(could_take(s, interrupt_line::intr));
  ei(s);
  EXPECT_TRUE(could_take(s, interrupt_line::intr));
  EXPECT_FALSE(could_take(s, interrupt_line::rst55)) << "still masked";
  sim(s, 0x0E);  // unmask 5.5 only
  EXPECT_TRUE(could_take(s, interrupt_line::rst55));
  EXPECT_FALSE(could_take(s, interrupt_line::rst65));
}

TEST(InterruptRules, Vectors) {
  EXPECT_EQ(vector_of(interrupt_line::trap), 0x24);
  EXPECT_EQ(vector_of(interrupt_line::rst75), 0x3C);
  EXPECT_EQ(vector_of(interrupt_line::rst65), 0x34);
  EXPECT_EQ(vector_of(interrupt_line::rst55), 0x2C);
}

}  // namespace
