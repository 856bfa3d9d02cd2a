// Step mode as the user works it, through the scripted keyboard and mouse:
// which inputs advance, which make it wait, ESC, and what box and panel
// show before each instruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ASS8-1.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "session.h"
#include "support/scenario.h"

namespace {

const std::vector<unsigned char> three_loads{
    0x3E, 0x12,  // 2000 MVI A,12H
    0x06, 0x34,  // 2002 MVI B,34H
    0x0E, 0x56,  // 2004 MVI C,56H
};               // 2006 HLT

// What the screen and machine show when the script ends: the registers, the
// step boxes drawn so far (2006 is the HLT and must never get one), whether
// a box is open and whether the panel shows the current registers.
std::string step_report() {
  std::string boxes;
  for (const char* pc : {"2000", "2002", "2004", "2006"})
    if (screen::find_text((std::string(" PC = ") + pc).c_str())) boxes += boxes.empty() ? pc : std::string(",") + pc;
  return session::registers("ABC") + " boxes=" + boxes + (session::box_open() ? " open" : " closed") +
         (session::panel_current() ? " panel=now" : " panel=before");
}

struct step_case {
  const char* name;
  std::function<void(scenario::script&)> input;
  bool ends;  // the run is over when the script ends
  const char* report;
};
void PrintTo(const step_case& c, std::ostream* os) { *os << c.name; }

class StepMode : public testing::TestWithParam<step_case> {};

TEST_P(StepMode, AdvancesOnlyAsTheKeysSay) {
  const step_case& c = GetParam();
  scenario::script s;
  c.input(s);
  const scenario::outcome o = scenario::run(
      s,
      [] {
        session::prepare(three_loads);
        compile(1);
      },
      step_report);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.returned, c.ends);
  EXPECT_EQ(o.report, c.report);
  if (c.ends) {
    ASSERT_FALSE(o.tones.empty());
    EXPECT_EQ(o.tones.back().hz, 700u);
    EXPECT_EQ(o.tones.back().ms, 100u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StepMode,
    testing::Values(
        step_case{"FirstBoxShows2000", [](scenario::script& s) { s.wait(300); }, false,
                  "A=FF B=FF C=FF boxes=2000 open panel=now"},
        step_case{"F7Steps", [](scenario::script& s) { s.wait(300).ext_key(SCAN_F7).wait(300); }, false,
                  "A=12 B=FF C=FF boxes=2000,2002 open panel=now"},
        step_case{"UpperCaseASteps", [](scenario::script& s) { s.wait(300).key('A').wait(300); }, false,
                  "A=12 B=FF C=FF boxes=2000,2002 open panel=now"},
        step_case{"TwoSteps", [](scenario::script& s) { s.wait(300).ext_key(SCAN_F7).wait(300).key('A').wait(300); },
                  false, "A=12 B=34 C=FF boxes=2000,2002,2004 open panel=now"},
        // F7 is two codes; the second must not carry over into the next box.
        step_case{"F7Twice",
                  [](scenario::script& s) { s.wait(300).ext_key(SCAN_F7).wait(300).ext_key(SCAN_F7).wait(300); }, false,
                  "A=12 B=34 C=FF boxes=2000,2002,2004 open panel=now"},
        step_case{"OtherKeyClosesTheBoxAndWaits", [](scenario::script& s) { s.wait(300).key('x').wait(300); }, false,
                  "A=FF B=FF C=FF boxes=2000 closed panel=now"},
        step_case{"OtherKeyThenA", [](scenario::script& s) { s.wait(300).key('x').wait(300).key('A').wait(300); },
                  false, "A=12 B=FF C=FF boxes=2000,2002 open panel=now"},
        step_case{"LowerCaseAWaits", [](scenario::script& s) { s.wait(300).key('a').wait(300); }, false,
                  "A=FF B=FF C=FF boxes=2000 closed panel=now"},
        step_case{"ClickBeforeAnyKeyWaits", [](scenario::script& s) { s.wait(300).click(416, 450).wait(300); }, false,
                  "A=FF B=FF C=FF boxes=2000 closed panel=now"},
        step_case{"ClickAfterF7Steps",
                  [](scenario::script& s) { s.wait(300).ext_key(SCAN_F7).wait(300).click(416, 450).wait(300); }, false,
                  "A=12 B=34 C=FF boxes=2000,2002,2004 open panel=now"},
        step_case{"ClickAfterAnotherKeyWaits",
                  [](scenario::script& s) {
                    s.wait(300).ext_key(SCAN_F7).wait(300).key('x').wait(300).click(416, 450).wait(300);
                  },
                  false, "A=12 B=FF C=FF boxes=2000,2002 closed panel=now"},
        step_case{"EscStopsBeforeTheNamedInstruction",
                  [](scenario::script& s) { s.wait(300).ext_key(SCAN_F7).wait(300).key(KEY_ESC).wait(300); }, true,
                  "A=12 B=FF C=FF boxes=2000,2002 closed panel=now"},
        step_case{"EscAfterAnotherKey",
                  [](scenario::script& s) { s.wait(300).key('x').wait(300).key(KEY_ESC).wait(300); }, true,
                  "A=FF B=FF C=FF boxes=2000 closed panel=now"},
        // At the end the panel shows the final state, as after a run.
        step_case{"EndsAtHltWithoutAnotherBox",
                  [](scenario::script& s) {
                    s.wait(300).ext_key(SCAN_F7).wait(300).ext_key(SCAN_F7).wait(300).ext_key(SCAN_F7).wait(300);
                  },
                  true, "A=12 B=34 C=56 boxes=2000,2002,2004 closed panel=now"}),
    [](const testing::TestParamInfo<step_case>& i) { return std::string(i.param.name); });

TEST(StepModeEnd, IllegalJumpShowsItsBox) {
  scenario::script s;
  s.wait(300).ext_key(SCAN_F7).wait(300);
  const scenario::outcome o = scenario::run(
      s,
      [] {
        session::prepare({0xC3, 0x00, 0x00 /* JMP 0000H */});
        compile(1);
      },
      [] {
        return std::string(screen::find_text("Illegal Jump, Program Halted", 300, 424, 532, 474) ? "shown" : "absent");
      });
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.report, "shown");
}

}  // namespace
