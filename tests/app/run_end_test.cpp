// How a run or a step run ends on the screen: "Program Executed" only for a
// program that reached its HLT, the panel and the Data Sheet always showing
// the end, and a long run showing that it goes on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/screen_machine.h"
#include "core/regpanel.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell_script.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "ui/clockbox.h"
#include "ui/textstyle.h"

using namespace shell_test;

namespace {

constexpr const char* EXECUTED = "Program Executed";
constexpr const char* RUNNING = "Running ... ESC Stops";
constexpr area PANEL{REGISTER_PANEL_X, REGISTER_PANEL_Y, REGISTER_PANEL_X + 200, REGISTER_PANEL_Y + 32};
constexpr area RUN_BOX{300, 424, 532, 474};
constexpr area CLOCK{clock_box::LEFT, clock_box::TOP, clock_box::RIGHT, clock_box::BOTTOM};

// Whether the panel shows exactly what a fresh panel shows for the
// registers now.
bool panel_current() {
  const picture::frame before = picture::snapshot();
  usual_text_style();
  showregs();
  displayregs();
  return picture::differing(before, picture::snapshot(), PANEL) == 0;
}

std::string clock_text() {
  const screen::drawn_text* t = screen::last_text(CLOCK.left, CLOCK.top, CLOCK.right, CLOCK.bottom);
  return t ? t->text : "";
}

// Seconds of a clock text "HH:MM:SS" since midnight.
int seconds(const std::string& t) {
  return t.size() == 8 ? std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 + std::stoi(t.substr(6, 2))
                       : -1;
}

// The boxes of the end of a run that have been drawn, and the state of the
// panel and the machine.
std::string end_report() {
  std::string s;
  for (const char* text : {EXECUTED, "Illegal Jump, Program Halted", "Memory Fault at 1000H, Program Halted",
                           "Press F7 to execute. ESC to abort.", " PC = 2000", "Opening A File"})
    if (shown(text)) s += std::string(s.empty() ? "" : " / ") + text;
  char a[8];
  std::snprintf(a, sizeof a, "%02X", A);
  return s + " | A " + a + (panel_current() ? ", panel shows it" : ", panel does not");
}

}  // namespace

TEST(RunEnd, OnlyAHaltIsReportedAsExecuted) {
  struct end_case {
    const char* name;
    const char* program;
    std::function<void(scenario::script&)> keys;
    const char* report;
    bool end_tone;  // the run's end sounded
  };
  const end_case cases[] = {
      {"a run to HLT", "i:MVI r:A d:0 d:5 i:HLT", [](scenario::script& s) { s.ext_key(SCAN_F9).wait(300); },
       "Program Executed | A 05, panel shows it", true},
      {"an illegal jump", "i:JMP d:0 d:0 d:0 d:0",
       [](scenario::script& s) { s.ext_key(SCAN_F9).wait(300).key(KEY_ESC).wait(100); },
       "Illegal Jump, Program Halted | A FF, panel shows it", true},
      {"a memory fault", "i:MVI r:A d:0 d:5 i:LDA d:1 d:0 d:0 d:0",
       [](scenario::script& s) { s.ext_key(SCAN_F9).wait(300).key(KEY_ESC).wait(100); },
       "Memory Fault at 1000H, Program Halted | A 05, panel shows it", true},
      {"ESC in a runaway loop", "i:MVI r:A d:0 d:5 i:JMP d:2 d:0 d:0 d:2",
       [](scenario::script& s) { s.ext_key(SCAN_F9).wait(1000).key(KEY_ESC).wait(300); }, " | A 05, panel shows it",
       true},
      {"a step run to HLT", "i:MVI r:A d:0 d:5 i:HLT",
       [](scenario::script& s) { s.ext_key(SCAN_F7).wait(300).ext_key(SCAN_F7).wait(300).ext_key(SCAN_F7).wait(300); },
       "Program Executed / Press F7 to execute. ESC to abort. /  PC = 2000 | A 05, panel shows it", true},
      {"ESC in a step run", "i:MVI r:A d:0 d:5 i:HLT",
       [](scenario::script& s) { s.ext_key(SCAN_F7).wait(300).ext_key(SCAN_F7).wait(300).key(KEY_ESC).wait(300); },
       "Press F7 to execute. ESC to abort. /  PC = 2000 | A FF, panel shows it", true},
      // No step run starts, and the main screen answers the next key at once.
      {"ESC at the step prompt", "",
       [](scenario::script& s) { s.ext_key(SCAN_F7).wait(300).key(KEY_ESC).wait(300).ext_key(SCAN_F3).wait(300); },
       "Press F7 to execute. ESC to abort. / Opening A File | A FF, panel does not", false},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::script s;
    clicks(s, c.program);
    c.keys(s);
    const scenario::outcome o = scenario::run(s, whole_program, end_report);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, c.report);
    bool tone = false;
    for (const scenario::tone& t : o.tones) tone |= t.hz == 700u;
    EXPECT_EQ(tone, c.end_tone);
  }
}

// A run that lasts shows the running box with the clock going; ESC takes
// the box away with the run, and the area under it is as before.
TEST(RunEnd, ALongRunShowsItGoesOnUntilItEnds) {
  scenario::script s;
  clicks(s, "i:INR r:A i:JMP d:2 d:0 d:0 d:0");
  const scenario::outcome before = scenario::run(s, whole_program, clock_text);

  s.ext_key(SCAN_F9).wait(3000);
  const scenario::outcome running = scenario::run(s, whole_program, [] {
    return clock_text() +
           (shown(RUNNING, RUN_BOX) && screen::pixel(RUN_BOX.left + 10, RUN_BOX.top + 2) == BLUE ? " / box up" : "");
  });
  ASSERT_EQ(running.error, "");
  const std::string ran_to = running.report.substr(0, 8);
  EXPECT_GE(seconds(ran_to) - seconds(before.report), 3) << before.report << " then " << running.report;
  EXPECT_EQ(running.report.substr(8), " / box up");

  s.key(KEY_ESC).wait(300);
  const scenario::outcome stopped = scenario::run(s, whole_program, [] {
    return std::string(shown(EXECUTED) ? "executed" : "not executed") + (panel_current() ? ", panel current" : "");
  });
  ASSERT_EQ(stopped.error, "");
  EXPECT_EQ(stopped.report, "not executed, panel current");
  EXPECT_EQ(picture::differing(before, stopped, RUN_BOX), 0);
}

// A run that ends within half a second shows no running box.
TEST(RunEnd, AShortRunShowsNoRunningBox) {
  scenario::script s;
  clicks(s, "i:MVI r:A d:0 d:5 i:HLT").ext_key(SCAN_F9).wait(300);
  const scenario::outcome o = scenario::run(s, whole_program,
                                            [] { return std::string(shown(RUNNING) ? "box" : "none"); });
  EXPECT_EQ(o.report, "none");
}

// A step run taken to its HLT from the main loop: the Data Sheet lists what
// the program stored and the panel shows the final registers.
TEST(RunEnd, AStepRunToItsEndListsTheData) {
  scenario::script s;
  clicks(s, "i:MVI r:A d:0 d:5 i:STA d:3 d:0 d:0 d:0 i:HLT");
  for (int key = 0; key < 4; ++key) s.ext_key(SCAN_F7).wait(300);  // the prompt, then 2000H and 2002H
  const scenario::outcome o = scenario::run(s, whole_program, [] {
    const bool listed = shown("3000", DATA_SHEET) && shown("05", DATA_SHEET);
    return end_report() + (listed ? " / listed" : "");
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report,
            "Program Executed / Press F7 to execute. ESC to abort. /  PC = 2000 | A 05, panel shows it / listed");
}
