// The window's close button drops unsaved work no more than Alt-X does:
// whatever the simulator is waiting on or running ends as ESC ends it, then
// the same question is asked at the main screen. Nothing to lose: it ends
// at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "in_folder.h"
#include "platform/keyboard.h"
#include "shell_script.h"
#include "support/scenario.h"
#include "ui/MENU4-1.h"

using namespace shell_test;

namespace {

constexpr const char* QUESTION = "Save The Changed Program?";
// MVI A,05H, then a jump to itself: a run never ends on its own.
constexpr const char* LOOPING = "i:MVI r:A d:0 d:5 i:JMP d:2 d:0 d:0 d:2";
const std::string AT_REST = "but 60 reg 0 pair 0 digit 0 cond 0 exit 1";
// A click here makes the Data Sheet active; the next starts an entry.
constexpr int DATA_X = 230, DATA_Y = 250;

class Close : public in_folder {};

std::string state() {
  return listing() + " / " + keypad_states() + (shown(QUESTION) ? " / asked" : "") + (flag ? " / menu open" : "");
}

}  // namespace

// Where the close request comes, against each answer and against a program
// saved first. Kept working, the main screen takes the next click as usual.
TEST_F(Close, TheCloseButtonAsksAsAltXDoesWhereverItComes) {
  struct place_case {
    const char* name;
    std::function<void(scenario::script&)> reach;
  };
  const place_case places[] = {
      {"the main screen", [](scenario::script&) {}},
      {"a builder's operand wait", [](scenario::script& s) { clicks(s, "i:MVI r:B d:0"); }},
      {"a data entry",
       [](scenario::script& s) {
         s.click(DATA_X, DATA_Y).click(DATA_X, DATA_Y);
         clicks(s, "d:0 d:5");
       }},
      {"a running program", [](scenario::script& s) { s.ext_key(SCAN_F9).wait(1000); }},
      {"the step prompt", [](scenario::script& s) { s.ext_key(SCAN_F7).wait(300); }},
      {"a step run", [](scenario::script& s) { s.ext_key(SCAN_F7).wait(300).ext_key(SCAN_F7).wait(300); }},
      {"the file dialog", [](scenario::script& s) { s.ext_key(SCAN_F3).wait(300).type("pr"); }},
      {"an open pull-down", [](scenario::script& s) { desk::click(s, "File", desk::MENU_BAR).wait(100); }},
      {"the help page", [](scenario::script& s) { menu_item(s, "Help", "About Simulator").wait(300); }},
  };
  enum endings { keeps_working, exits };
  struct answer_case {
    const char* name;
    bool saved_before;
    std::function<void(scenario::script&)> give;
    endings ending;
    bool writes;
  };
  const answer_case answers[] = {
      {"Y saves, then ends", false, [](scenario::script& s) { name(s.key('Y'), "prog").key(KEY_ESC); }, exits, true},
      {"N ends", false, [](scenario::script& s) { s.key('n'); }, exits, false},
      {"ESC keeps working", false, [](scenario::script& s) { s.key(KEY_ESC); }, keeps_working, false},
      {"a saved program ends at once", true, [](scenario::script&) {}, exits, true},
  };
  scenario::script built;
  clicks(built, LOOPING);
  const std::string program = run(built, listing).report;
  ASSERT_NE(program, "");
  for (const place_case& p : places) {
    for (const answer_case& a : answers) {
      SCOPED_TRACE(std::string(p.name) + ", " + a.name);
      empty_folder();
      scenario::script s;
      clicks(s, LOOPING);
      if (a.saved_before) name(s.ext_key(SCAN_F2), "prog").key(KEY_ESC).wait(100);
      p.reach(s);
      s.close_window().wait(300);
      a.give(s);
      s.wait(300);
      const scenario::outcome o = run(s, state);
      ASSERT_EQ(o.error, "");
      EXPECT_EQ(o.exit_status, a.ending == exits ? 1 : -1);
      EXPECT_EQ(files(), a.writes ? "PROG.COD" : "");
      if (a.ending == keeps_working) {
        // Nothing half done is left: no pending operand, no open pull-down.
        EXPECT_EQ(o.report, program + " / " + AT_REST + " / asked");
        clicks(s, "i:NOP");
        EXPECT_EQ(run(s, listing).report, program + " | NOP 00");
      }
    }
  }
}

// With nothing to lose (an empty sheet, or a program just saved) no box is
// drawn: the program ends within the next pass of the main screen, as
// closing the window always did.
TEST_F(Close, NothingToLoseEndsAtOnce) {
  struct quiet_case {
    const char* name;
    std::function<void(scenario::script&)> give;
  };
  const quiet_case cases[] = {
      {"an empty sheet", [](scenario::script&) {}},
      {"a program added then taken back", [](scenario::script& s) { clicks(s, "i:NOP i:Undo"); }},
      {"a program saved", [](scenario::script& s) { name(clicks(s, "i:NOP").ext_key(SCAN_F2), "prog").key(KEY_ESC); }},
  };
  for (const quiet_case& c : cases) {
    SCOPED_TRACE(c.name);
    empty_folder();
    scenario::script s;
    c.give(s);
    s.wait(100).close_window().wait(20).settle(0);
    const scenario::outcome o = run(s, state);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.exit_status, 1);
  }
}
