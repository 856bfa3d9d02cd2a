// The whole simulator from its start: the resting keypads, building and
// running a program, the key table, data entry and the order of a pass.
#include <gtest/gtest.h>

#include <string>

#include "core/screen_machine.h"
#include "keypad/keypad.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "sheets/codesheet.h"
#include "shell_script.h"
#include "support/scenario.h"

using namespace shell_test;

namespace {

constexpr int DATA_SHEET_X = 230, DATA_SHEET_Y = 200;

}  // namespace

TEST(MainLoop, StartsWithOnlyTheInstructionKeypadAndTheExitButton) {
  const scenario::outcome o = scenario::run(scenario::script(), whole_program,
                                            [] { return keypad_states() + " exit id " + std::to_string(exitbut.ID); });
  ASSERT_EQ(o.error, "");
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_EQ(o.report, "but 60 reg 0 pair 0 digit 0 cond 0 exit 1 exit id 98");
  EXPECT_EQ(scenario::compare_golden(o, "app_start_screen"), "");
}

TEST(MainLoop, ClickedProgramRunsWithF9) {
  scenario::script s;
  mvi_a_05_hlt(s).ext_key(SCAN_F9);
  const scenario::outcome o = scenario::run(s, whole_program, [] {
    return listing() + " / A " + std::to_string(A) + (shown("Program Executed", DONE_BOX) ? " / box" : "");
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "MVI A,05H 3E | 05 | HLT 76 / A 5 / box");
  // The desktop test compares its window with this picture.
  EXPECT_EQ(scenario::compare_golden(o, "app_after_f9"), "");
  // MVI and HLT, each followed by the click tone.
  ASSERT_GE(o.tones.size(), 2u);
  EXPECT_EQ(o.tones[0].hz, 1000u);
  EXPECT_EQ(o.tones[0].ms, 50u);
}

TEST(MainLoop, BuilderWaitingAndDataEntryPictures) {
  scenario::script waiting;
  clicks(waiting, "i:MVI r:A");
  EXPECT_EQ(scenario::compare_golden(scenario::run(waiting, whole_program), "app_builder_waiting"), "");

  scenario::script entering;
  entering.click(DATA_SHEET_X, DATA_SHEET_Y).click(DATA_SHEET_X, DATA_SHEET_Y);
  clicks(entering, "d:0 d:5");
  EXPECT_EQ(scenario::compare_golden(scenario::run(entering, whole_program), "app_data_entry"), "");
}

// The code acted on is the byte read, so a plain character with a key's
// code acts as that key; lower case does nothing.
TEST(MainLoop, KeyTable) {
  struct key_case {
    const char* name;
    std::string keys;  // plain characters after MVI A,05H and HLT
    int exit_status;   // -1: still running
    std::string listing;
    const char* box;  // text expected on the screen at the end, or null
  };
  const std::string program = "MVI A,05H 3E | 05 | HLT 76";
  const key_case cases[] = {
      {"minus asks before it quits", "-", -1, program, "Save The Changed Program?"},
      {"C runs", "C", -1, program, "Program Executed"},
      {"A prompts a step run", "A", -1, program, "Press F7 to execute. ESC to abort."},
      {"H then S deletes the last instruction", "HS", -1, "MVI A,05H 3E | 05", nullptr},
      {"H H P S deletes the last instruction too", "HHPS", -1, "MVI A,05H 3E | 05", nullptr},
      {"H H S deletes the first", "HHS", -1, "HLT 76", nullptr},
      {"lower case does nothing", "achpsx", -1, program, nullptr},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::script s;
    mvi_a_05_hlt(s).type(c.keys.c_str());
    const char* box = c.box;
    const scenario::outcome o = scenario::run(s, whole_program,
                                              [box] { return listing() + (box && shown(box) ? " / box" : ""); });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.exit_status, c.exit_status);
    if (c.exit_status < 0) {
      EXPECT_EQ(o.report, c.listing + (c.box ? " / box" : ""));
    }
  }
}

TEST(MainLoop, ExtendedKeysActAsTheirCodes) {
  scenario::script quit;
  quit.ext_key(SCAN_ALT_X);
  EXPECT_EQ(scenario::run(quit, whole_program).exit_status, 1);

  scenario::script step;
  mvi_a_05_hlt(step).ext_key(SCAN_F7);
  const scenario::outcome o = scenario::run(step, whole_program, [] {
    return std::string(shown("Press F7 to execute. ESC to abort.", STEP_BOX) ? "prompt" : "none");
  });
  EXPECT_EQ(o.report, "prompt");
}

TEST(MainLoop, ExitButtonEndsTheLoop) {
  scenario::script s;
  s.click(630, 8);
  const scenario::outcome o = scenario::run(s, whole_program);
  ASSERT_EQ(o.error, "");
  EXPECT_TRUE(o.returned);
}

// Step 7 of a pass reads the key before step 8 tests the exit button.
TEST(MainLoop, KeyOfTheSamePassComesBeforeTheExitButton) {
  scenario::script s;
  s.move(630, 8).key('-').press().wait(30).release();
  const scenario::outcome o = scenario::run(s, whole_program);
  EXPECT_EQ(o.exit_status, 1);
}

// The first click makes the Data Sheet active, the second starts an entry;
// neither is taken as a digit.
TEST(MainLoop, DataEntryStoresAndListsTheByte) {
  scenario::script s;
  s.click(DATA_SHEET_X, DATA_SHEET_Y).click(DATA_SHEET_X, DATA_SHEET_Y);
  clicks(s, "d:0 d:5 d:0 d:7 d:F");
  // Out and in again: activation lists the data area afresh.
  s.click(300, 300).click(DATA_SHEET_X, DATA_SHEET_Y);
  const scenario::outcome o = scenario::run(s, whole_program, [] {
    return std::to_string(mem[0x3050 - MEM_BASE]) + " " + keypad_states() +
           (shown("3050", {200, 80, 262, 416}) && shown("7F", {200, 80, 262, 416}) ? " listed" : "");
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "127 but 0 reg 0 pair 0 digit 16 cond 0 exit 1 listed");
}

// A press on an instruction button ends data entry and does nothing else;
// only the next one starts the instruction.
TEST(MainLoop, InstructionClickEndsDataEntry) {
  scenario::script once;
  once.click(DATA_SHEET_X, DATA_SHEET_Y);
  clicks(once, "i:MOV");
  const scenario::outcome ended = scenario::run(once, whole_program, [] { return listing() + "/" + keypad_states(); });
  EXPECT_EQ(ended.report, "/but 60 reg 0 pair 0 digit 0 cond 0 exit 1");

  scenario::script twice = once;
  clicks(twice, "i:MOV");
  const scenario::outcome started = scenario::run(twice, whole_program,
                                                  [] { return listing() + "/" + keypad_states(); });
  EXPECT_EQ(started.report, "MOV /but 0 reg 8 pair 0 digit 0 cond 0 exit 1");
}

// The hexadecimal keypad's rectangle, gaps between keys included, keeps
// data entry going; a press one pixel outside it ends entry.
TEST(MainLoop, DataEntryArea) {
  struct press_case {
    int x, y;
    bool continues;
  };
  const press_case cases[] = {{541, 205, true}, {520, 275, true}, {541, 276, false}, {616, 205, false}};
  for (const press_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    scenario::script s;
    s.click(DATA_SHEET_X, DATA_SHEET_Y).click(c.x, c.y);
    clicks(s, "d:1 d:2 d:3 d:4 d:5");
    const scenario::outcome o = scenario::run(s, whole_program, [] { return std::to_string(mem[0x3123 - MEM_BASE]); });
    EXPECT_EQ(o.report, c.continues ? "69" : "0");
  }
}
