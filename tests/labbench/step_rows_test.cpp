// A step run marks the row of the instruction that runs next, on the Coding
// Sheet and in the bench's list, as F7 steps on and F6 steps back; after the
// run the sheet shows its rows as before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics.h"
#include "labbench/bench.h"
#include "platform/keyboard.h"
#include "app/shell_script.h"
#include "support/scenario.h"

using namespace shell_test;

namespace {

// The Coding Sheet's rows: 16 pixels from y = 96, the address column at
// x = 16..46; a marked row's text is WHITE.
constexpr int SHEET_FIRST_ROW = 96, SHEET_ROW = 16, ADDRESS_LEFT = 16, ADDRESS_RIGHT = 46;
// The bench's list: 11 pixels a row from y = 364, the PC mark at x = 20..27.
constexpr int LIST_FIRST_ROW = 364, LIST_ROW = 11, MARK_LEFT = 20, MARK_RIGHT = 27;

// The rows marked, "sheet 2 / bench 1": the sheet's by row number, the
// bench's by row of its list; "-" for none.
std::string marked(const scenario::outcome& o) {
  std::string sheet, bench;
  for (int row = 0; row < 20; ++row) {
    const int top = SHEET_FIRST_ROW + row * SHEET_ROW;
    if (picture::count_colour(o, WHITE, {ADDRESS_LEFT, top + 2, ADDRESS_RIGHT, top + SHEET_ROW - 2}) > 0)
      sheet += (sheet.empty() ? "" : ",") + std::to_string(row);
  }
  for (int row = 0; row < 7 && !o.beside.empty(); ++row) {
    const int top = LIST_FIRST_ROW + row * LIST_ROW;
    int blue = 0;
    for (int y = top; y < top + LIST_ROW; ++y)
      for (int x = MARK_LEFT; x <= MARK_RIGHT; ++x) blue += o.beside[y * 320 + x] == BLUE;
    if (blue > 0) bench += (bench.empty() ? "" : ",") + std::to_string(row);
  }
  return "sheet " + (sheet.empty() ? "-" : sheet) + " / bench " + (bench.empty() ? "-" : bench);
}

// MVI A,05H, MVI B,03H, ADD B, HLT: rows 0-1, 2-3, 4 and 5, the bench's
// list rows 0 to 3; Up puts the sheet's highlight on the HLT, a row no
// step prompt stands at.
scenario::script& program(scenario::script& s) {
  clicks(s, "i:MVI r:A d:0 d:3 i:MVI r:B d:0 d:3 i:ADD r:B i:HLT");
  return s.ext_key(SCAN_UP).wait(100);
}

scenario::script& keys(scenario::script& s, std::initializer_list<int> scans) {
  for (int scan : scans) s.ext_key(scan).wait(300);
  return s;
}

void simulator() {
  labbench::start(false, &sheet1);
  whole_program();
}

}  // namespace

TEST(StepRows, TheNextInstructionsRowIsMarkedAndTheHighlightComesBack) {
  struct {
    const char* name;
    // After F8 (the bench) and F7 (the prompt, which the first F7 closes).
    std::initializer_list<int> keys;
    const char* marked;
  } cases[] = {
      {"before the step run", {}, "sheet 5 / bench 0"},
      {"at the first step", {SCAN_F7}, "sheet 0 / bench 0"},
      {"F7", {SCAN_F7, SCAN_F7}, "sheet 2 / bench 1"},
      {"F7 twice", {SCAN_F7, SCAN_F7, SCAN_F7}, "sheet 4 / bench 2"},
      {"F6 steps back", {SCAN_F7, SCAN_F7, SCAN_F7, SCAN_F6}, "sheet 2 / bench 1"},
      {"F6 twice, then F7", {SCAN_F7, SCAN_F7, SCAN_F7, SCAN_F6, SCAN_F6, SCAN_F7}, "sheet 2 / bench 1"},
  };
  for (const auto& c : cases) {
    scenario::script s;
    program(s).ext_key(SCAN_F8).wait(300);
    if (c.keys.size() > 0) s.ext_key(SCAN_F7).wait(300);  // the prompt
    keys(s, c.keys);
    const scenario::outcome o = scenario::run(s, simulator);
    ASSERT_EQ(o.error, "") << c.name;
    EXPECT_EQ(marked(o), c.marked) << c.name;
  }
  // With the bench hidden the sheet marks the steps all the same: F7 for
  // the prompt, 2000H, 2002H, 2004H, and F6 back to 2002H.
  scenario::script hidden;
  keys(program(hidden), {SCAN_F7, SCAN_F7, SCAN_F7, SCAN_F7, SCAN_F6});
  EXPECT_EQ(marked(scenario::run(hidden, simulator)), "sheet 2 / bench -");
}

// 24 NOPs and a HLT: more rows than the sheet shows, its window at the end
// and the highlight moved up eight rows inside it.
scenario::script& long_program(scenario::script& s) {
  for (int i = 0; i < 24; ++i) clicks(s, "i:NOP");
  clicks(s, "i:HLT");
  for (int i = 0; i < 8; ++i) s.ext_key(SCAN_UP);
  return s.wait(100);
}

// After the run, however it ended, the sheet's highlight is where it was
// before and its window shows the same rows; the bench marks where PC
// stopped. A step outside the window brings its row into view.
TEST(StepRows, AfterTheRunTheSheetIsAsBefore) {
  using builder = scenario::script& (*)(scenario::script&);
  struct {
    const char* name;
    builder build;
    int steps;  // F7s after the prompt, to the moment looked at during the run
    const char* during;
    int ending;  // the keys that end it: F7 to the HLT, then ESC for the box; or ESC at the step
    const char* marked;
  } cases[] = {
      // The run ends as it reaches the HLT, with no prompt for it.
      {"run to the HLT", program, 3, "sheet 4 / bench 2", SCAN_F7, "sheet 5 / bench 3"},
      {"ESC at a step", program, 3, "sheet 4 / bench 2", KEY_ESC, "sheet 5 / bench 2"},
      {"a long program, its first row out of view", long_program, 1, "sheet 0 / bench 0", KEY_ESC,
       "sheet 11 / bench 0"},
  };
  for (const auto& c : cases) {
    scenario::script before, during;
    c.build(before).ext_key(SCAN_F8).wait(300);
    c.build(during).ext_key(SCAN_F8).wait(300).ext_key(SCAN_F7).wait(300);
    for (int i = 0; i < c.steps; ++i) during.ext_key(SCAN_F7).wait(300);
    scenario::script after = during;
    if (c.ending == SCAN_F7) after.ext_key(SCAN_F7).wait(300);
    after.key(KEY_ESC).wait(300);
    const scenario::outcome at_start = scenario::run(before, simulator);
    const scenario::outcome stepping = scenario::run(during, simulator);
    const scenario::outcome ended = scenario::run(after, simulator);
    ASSERT_EQ(ended.error, "") << c.name;
    EXPECT_EQ(marked(stepping), c.during) << c.name;
    EXPECT_EQ(marked(ended), c.marked) << c.name;
    EXPECT_EQ(picture::differing(at_start, ended, desk::CODING_SHEET), 0) << c.name;
  }
}
