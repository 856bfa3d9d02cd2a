// The menu and hot-key commands, with the order of steps a user can see:
// which press or key closes a box and what it does next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen_machine.h"
#include "keypad/keypad.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/script/script_backend.h"
#include "sheets/codesheet.h"
#include "shell_script.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "ui/MENU4-1.h"
#include "platform/shell.h"
#include "ui/clockbox.h"

using namespace shell_test;

namespace {

constexpr area SHEETS{15, 62, 262, 416};

// LDA 3000H, INR A, STA 3000H: every run counts one up at 3000H.
scenario::script& counting_program(scenario::script& s) {
  return clicks(s, "i:LDA d:3 d:0 d:0 d:0 i:INR r:A i:STA d:3 d:0 d:0 d:0 i:HLT");
}

std::string count_at_3000() { return std::to_string(mem[0x3000 - MEM_BASE]); }

using picture::differing;

}  // namespace

TEST(Commands, MenuRunShowsTheBoxAndItsClosingPressStartsTheButtonUnderIt) {
  scenario::script s;
  mvi_a_05_hlt(s);
  menu_item(s, "Run", "Run Program  F9");
  const scenario::outcome boxed = scenario::run(s, whole_program, [] {
    return listing() + (shown("Program Executed", DONE_BOX) ? " / box" : "");
  });
  ASSERT_EQ(boxed.error, "");
  EXPECT_EQ(boxed.report, "MVI A,05H 3E | 05 | HLT 76 / box");

  clicks(s, "i:MOV");
  const scenario::outcome o = scenario::run(s, whole_program, [] { return listing(); });
  EXPECT_EQ(o.report, "MVI A,05H 3E | 05 | HLT 76 | MOV ");
}

// After the key route's Run the exit button test of the same pass sees the
// press that closed the box (and, the program being new, asks first).
TEST(Commands, F9BoxClosedOnTheExitButtonEndsTheProgram) {
  scenario::script s;
  mvi_a_05_hlt(s).ext_key(SCAN_F9).wait(300).click(630, 8).wait(100).key('n');
  const scenario::outcome o = scenario::run(s, whole_program);
  EXPECT_TRUE(o.returned);
}

TEST(Commands, F9WhileTheBoxIsUpRunsAgain) {
  scenario::script s;
  // A key typed during the run is the run's (ESC stops it); the second F9
  // comes once the box is up.
  counting_program(s).ext_key(SCAN_F9).wait(300).ext_key(SCAN_F9);
  const scenario::outcome o = scenario::run(s, whole_program, [] {
    return count_at_3000() + (shown("Program Executed", DONE_BOX) ? " / box" : "");
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "2 / box");
}

// A hot key closes a pull-down of its own menu only.
TEST(Commands, HotKeysCloseOnlyTheirOwnMenu) {
  struct key_case {
    const char* title;
    int scan;
    int flag_after;
  };
  const key_case cases[] = {
      {"File", SCAN_F9, 1}, {"Help", SCAN_F9, 3}, {"Run", SCAN_F9, 0}, {"Run", SCAN_F7, 0}, {"File", SCAN_F7, 1},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.scan));
    scenario::script s;
    mvi_a_05_hlt(s);
    on(s, MENU_BAR, c.title).ext_key(c.scan);
    const scenario::outcome o = scenario::run(s, whole_program, [] { return std::to_string(flag); });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, std::to_string(c.flag_after));
  }
}

// The two routes to a step run have always worded their prompts apart.
TEST(Commands, StepPrompts) {
  scenario::script by_menu;
  menu_item(mvi_a_05_hlt(by_menu), "Run", "Step-By-Step  F7");
  scenario::script by_key;
  mvi_a_05_hlt(by_key).ext_key(SCAN_F7);
  const auto prompt = [] {
    return std::string(shown("Press F7 to execute ESC to abort", STEP_BOX) ? "menu" : "") +
           (shown("Press F7 to execute. ESC to abort.", STEP_BOX) ? "key" : "");
  };
  EXPECT_EQ(scenario::run(by_menu, whole_program, prompt).report, "menu");
  EXPECT_EQ(scenario::run(by_key, whole_program, prompt).report, "key");
}

TEST(Commands, QuitEndsWithStatusOne) {
  scenario::script by_menu;
  menu_item(by_menu, "Exit", "Quit Simulator");
  EXPECT_EQ(scenario::run(by_menu, whole_program).exit_status, 1);
}

// Both information windows leave the screen as they found it: the help page
// by drawing it all anew, the about box by putting its area back.
TEST(Commands, HelpScreensLeaveTheScreenAsItWas) {
  scenario::script before;
  mvi_a_05_hlt(before);
  const scenario::outcome plain = scenario::run(before, whole_program);

  scenario::script help = before;
  menu_item(help, "Help", "About Simulator").click(579, 58);
  const scenario::outcome after_help = scenario::run(help, whole_program);
  ASSERT_EQ(after_help.error, "");
  EXPECT_EQ(differing(plain, after_help), 0);

  scenario::script about = before;
  menu_item(about, "Help", "About Developers").click_caption("OK", 180, 122, 450, 340);
  const scenario::outcome after_about = scenario::run(about, whole_program);
  ASSERT_EQ(after_about.error, "");
  EXPECT_EQ(differing(plain, after_about), 0);
}

// After the help page the Data Sheet and the panel show what the last run
// left there, as before the page (ESC closes it too).
TEST(Commands, HelpPageKeepsTheDataSheetAndThePanel) {
  scenario::script s;
  counting_program(s).ext_key(SCAN_F9).wait(300).key(KEY_ESC);
  const scenario::outcome before = scenario::run(s, whole_program);
  const scenario::outcome fresh = scenario::run(scenario::script(), whole_program);
  ASSERT_GT(differing(fresh, before, DATA_SHEET), 0) << "the run listed its data";
  for (const bool by_esc : {false, true}) {
    SCOPED_TRACE(by_esc ? "closed by ESC" : "closed by its X");
    scenario::script help = s;
    menu_item(help, "Help", "About Simulator").wait(100);
    if (by_esc)
      help.key(KEY_ESC).wait(100);
    else
      help.click(579, 58);
    const scenario::outcome o = scenario::run(help, whole_program);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(differing(before, o), 0);
  }
}

TEST(Commands, DosPromptKeepsProgramAndMemory) {
  scenario::script before;
  counting_program(before).ext_key(SCAN_F9).wait(300).key(KEY_ESC);
  const scenario::outcome plain = scenario::run(before, whole_program);

  scenario::script s = before;
  menu_item(s, "Exit", "MS-DOS Prompt");
  const scenario::outcome o = scenario::run(s, whole_program, [] { return count_at_3000() + " " + listing(); });
  ASSERT_EQ(o.error, "");
  ASSERT_EQ(o.shell_calls.size(), 1u);
  EXPECT_EQ(o.out, "Type EXIT to return to 8085 Simulator ...\n");
  EXPECT_EQ(o.report, "1 LDA 3000H 3A | 00 | 30 | INR A 3C | STA 3000H 32 | 00 | 30 | HLT 76");
  // The sheets show what they showed; the panel is drawn anew, as at start.
  EXPECT_EQ(differing(plain, o, SHEETS), 0);
}

TEST(Commands, DosPromptWithoutATerminalSaysSo) {
  scenario::script s;
  menu_item(s, "Exit", "MS-DOS Prompt");
  const scenario::outcome o = scenario::run(
      s,
      [] {
        script_backend::current.shell_status = SHELL_NO_TERMINAL;
        whole_program();
      },
      [] { return std::string(shown("No Terminal To Run A Shell In") ? "told" : "silent"); });
  EXPECT_EQ(o.report, "told");
}

// Only the left button chooses: a right or middle press on a highlighted
// item leaves the menu open and runs nothing.
TEST(Commands, OtherButtonsOnAHighlightedItemDoNothing) {
  struct item_case {
    const char* title;
    const char* item;
    int menu;  // flag while it is open
  };
  const item_case items[] = {{"File", "New", 1}, {"Run", "Run Program  F9", 2}, {"Exit", "Quit Simulator", 4}};
  for (const item_case& c : items) {
    for (const int buttons : {2, 4}) {
      SCOPED_TRACE(std::string(c.item) + ", button mask " + std::to_string(buttons));
      scenario::script s;
      mvi_a_05_hlt(s);
      on(s, MENU_BAR, c.title).wait(50);
      scenario::script::step over;
      over.kind = scenario::script::step::caption_move;
      over.caption = c.item;
      over.left = desk::PULL_DOWNS.left;
      over.top = desk::PULL_DOWNS.top;
      over.right = desk::PULL_DOWNS.right;
      over.bottom = desk::PULL_DOWNS.bottom;
      s.steps.push_back(over);
      s.wait(50).press(buttons).wait(50).release().wait(100);
      const scenario::outcome o = scenario::run(s, whole_program, [] {
        return listing() + " / menu " + std::to_string(flag) + (shown("Program Executed") ? " / ran" : "");
      });
      ASSERT_EQ(o.error, "");
      EXPECT_EQ(o.exit_status, -1);
      EXPECT_EQ(o.report, "MVI A,05H 3E | 05 | HLT 76 / menu " + std::to_string(c.menu));
    }
  }
}
