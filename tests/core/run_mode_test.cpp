// Run mode as the simulator shows it: how a run ends, what it shows and
// sounds at the end, the NOP pause, and ESC on a program that never ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "core/ASS8-1.h"
#include "core/screen_machine.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "session.h"
#include "support/scenario.h"

namespace {

using B = std::vector<unsigned char>;

const char* const ILLEGAL_JUMP = "Illegal Jump, Program Halted";

// Whether text was drawn inside the rectangle.
bool shown_in(const char* text, int left, int top, int right, int bottom) {
  return screen::find_text(text, left, top, right, bottom) != nullptr;
}

scenario::outcome run_mode(const B& code, const scenario::script& s, const std::function<std::string()>& report = {}) {
  return scenario::run(
      s,
      [code] {
        session::prepare(code);
        compile(0);
      },
      report);
}

void expect_end_beep(const scenario::outcome& o) {
  ASSERT_FALSE(o.tones.empty());
  EXPECT_EQ(o.tones.back().hz, 700u);
  EXPECT_EQ(o.tones.back().ms, 100u);
}

TEST(RunMode, PanelShowsTheValuesAfterTheRun) {
  const scenario::outcome o = run_mode({0x3E, 0x0A /* MVI A,0AH */}, scenario::script{}, [] {
    return session::registers("AB") + (session::panel_current() ? " now" : " stale");
  });
  ASSERT_TRUE(o.returned) << o.error;
  EXPECT_EQ(o.report, "A=0A B=FF now");
  expect_end_beep(o);
  EXPECT_EQ(scenario::compare_golden(o, "core_panel_after_run"), "");
}

TEST(RunMode, NewValuesLeaveNothingOfTheOld) {
  scenario::script s;
  s.settle(2000);
  const scenario::outcome o = scenario::run(
      s,
      [] {
        session::prepare({0x3E, 0x0A, /* MVI A,0AH */ 0x06, 0x88 /* MVI B,88H */});
        compile(0);
        const unsigned char second[] = {0x3E, 0xFF, /* MVI A,FFH */ 0x06, 0x11, /* MVI B,11H */ 0x76};
        std::copy(std::begin(second), std::end(second), mem);
        compile(0);
      },
      [] { return session::registers("AB") + (session::panel_current() ? " now" : " stale"); });
  ASSERT_TRUE(o.returned) << o.error;
  EXPECT_EQ(o.report, "A=FF B=11 now");
}

TEST(RunMode, PanelBeforeAnyRunHasNoValues) {
  const scenario::outcome o = scenario::run(scenario::script{}, [] { session::prepare({}); });
  ASSERT_TRUE(o.returned) << o.error;
  EXPECT_EQ(scenario::compare_golden(o, "core_panel_empty"), "");
}

TEST(RunMode, AllFlagsSetReadD5) {
  // LXI SP,2006H; POP PSW; HLT; then the word FFH, 12H for POP PSW.
  const scenario::outcome o = run_mode({0x31, 0x06, 0x20, 0xF1, 0x76, 0x00, 0xFF, 0x12}, scenario::script{}, [] {
    return std::string(shown_in("D5", 15, 458, 40, 474) ? "D5" : "no D5") + " " + session::registers("A") +
           (session::panel_current() ? " now" : " stale");
  });
  EXPECT_EQ(o.report, "D5 A=12 now");
}

TEST(RunMode, HltAloneRunsNothingAndBeeps) {
  const scenario::outcome o = run_mode({}, scenario::script{}, [] {
    return session::registers("ABCDEHL") + (session::panel_current() ? " now" : " stale") +
           (shown_in(ILLEGAL_JUMP, 0, 0, 639, 479) ? " box" : "");
  });
  ASSERT_TRUE(o.returned) << o.error;
  EXPECT_EQ(o.report, "A=FF B=FF C=FF D=FF E=FF H=FF L=FF now");
  ASSERT_EQ(o.tones.size(), 1u);
  expect_end_beep(o);
}

// Each end that has a box: it is shown until a key, then the panel is
// redrawn and the beep sounds.
struct box_case {
  const char* name;
  B code;
  const char* text;
  int left, right;  // the box's sides
  const char* registers;
};
void PrintTo(const box_case& c, std::ostream* os) { *os << c.name; }

class RunModeBoxes : public testing::TestWithParam<box_case> {};

TEST_P(RunModeBoxes, ShownThenClosedByAKey) {
  const box_case& c = GetParam();
  const std::string text = c.text;
  const int left = c.left, right = c.right;
  auto report = [text, left, right] {
    return std::string(shown_in(text.c_str(), left, 424, right, 474) ? "box " : "no box ") + session::registers("AH") +
           (session::panel_current() ? " now" : " stale");
  };
  scenario::script waiting;
  waiting.wait(300);
  const scenario::outcome open = run_mode(c.code, waiting, report);
  EXPECT_FALSE(open.returned) << "the box did not wait";
  EXPECT_EQ(open.report.substr(0, 4), "box ");

  scenario::script answered;
  answered.wait(300).key('x').wait(300);
  const scenario::outcome closed = run_mode(c.code, answered, report);
  ASSERT_TRUE(closed.returned) << closed.error;
  EXPECT_EQ(closed.report, std::string("box ") + c.registers + " now");
  expect_end_beep(closed);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunModeBoxes,
    testing::Values(box_case{"JumpToZero",
                             {0x3E, 0x01, /* MVI A,01H */ 0xC3, 0x00, 0x00 /* JMP 0000H */},
                             ILLEGAL_JUMP,
                             300,
                             532,
                             "A=01 H=FF"},
                    box_case{"RunningInto3000",
                             {0xC3, 0xFE, 0x2F /* JMP 2FFEH, where the program window ends in 00H */},
                             ILLEGAL_JUMP,
                             300,
                             532,
                             "A=FF H=FF"},
                    box_case{"StoreAtZero",
                             {0x3E, 0x01, /* MVI A,01H */ 0x32, 0x00, 0x00 /* STA 0000H */},
                             "Memory Fault at 0000H, Program Halted",
                             250,
                             582,
                             "A=01 H=FF"},
                    box_case{"PushBelowTheWindow",
                             {0x26, 0x20, /* MVI H,20H */ 0x31, 0x01, 0x20, /* LXI SP,2001H */ 0xE5 /* PUSH H */},
                             "Memory Fault at 1FFFH, Program Halted",
                             250,
                             582,
                             "A=FF H=20"}),
    [](const testing::TestParamInfo<box_case>& i) { return std::string(i.param.name); });

const B endless{0xC3, 0x00, 0x20};  // 2000 JMP 2000H

TEST(RunModeKeys, EscStopsAProgramThatNeverEnds) {
  scenario::script s;
  s.wait(500).key(KEY_ESC).wait(300);
  const scenario::outcome o = run_mode(endless, s, [] {
    return std::string(shown_in(ILLEGAL_JUMP, 0, 0, 639, 479) ? "box" : "no box");
  });
  ASSERT_TRUE(o.returned) << o.error;
  EXPECT_EQ(o.report, "no box");
  expect_end_beep(o);
}

TEST(RunModeKeys, OtherKeysAreReadAndIgnored) {
  scenario::script s;
  s.wait(200).key('x').ext_key(0x43).wait(300);
  EXPECT_FALSE(run_mode(endless, s).returned);
  s.key(KEY_ESC).wait(300);
  EXPECT_TRUE(run_mode(endless, s).returned);
}

TEST(RunModeKeys, NopWaitsTenMilliseconds) {
  scenario::script s;
  s.settle(2000);
  const scenario::outcome plain = run_mode({0x3E, 0x01, 0x3E, 0x02, 0x3E, 0x03, 0x3E, 0x04, 0x3E, 0x05}, s);
  const scenario::outcome nops = run_mode(B(20, 0x00), s);
  ASSERT_TRUE(plain.returned && nops.returned);
  EXPECT_GE(nops.virtual_ms, plain.virtual_ms + 200);
  EXPECT_LE(nops.virtual_ms, plain.virtual_ms + 230);
}

TEST(RunModeKeys, RegistersAndMemoryCarryOverToTheNextRun) {
  scenario::script s;
  s.settle(2000);
  const scenario::outcome o = scenario::run(
      s,
      [] {
        session::prepare({0x3E, 0x01, /* MVI A,01H */ 0x31, 0x00, 0x30 /* LXI SP,3000H */});
        compile(0);
        mem[0] = 0xC5;  // PUSH B, then the HLT that follows
        mem[1] = 0x76;
        compile(0);
      },
      [] {
        char t[64];
        std::snprintf(t, sizeof t, "%s [2FFD]=%02X,%02X [2FFF]=%02X", session::registers("AB").c_str(), mem[0x0FFD],
                      mem[0x0FFE], mem[0x0FFF]);
        return std::string(t);
      });
  ASSERT_TRUE(o.returned) << o.error;
  EXPECT_EQ(o.report, "A=01 B=FF [2FFD]=FF,FF [2FFF]=00") << "SP starts at 2FFFH again";
}

}  // namespace
