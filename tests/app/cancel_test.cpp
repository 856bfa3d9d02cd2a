// Half-built input: ESC while a builder waits for an operand, or while a
// data entry is typed, cancels it; other keys typed during those waits are
// dropped, never acted on later.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/screen_machine.h"
#include "platform/keyboard.h"
#include "shell_script.h"
#include "support/picture.h"
#include "support/scenario.h"

using namespace shell_test;

namespace {

const std::string AT_REST = "but 60 reg 0 pair 0 digit 0 cond 0 exit 1";
constexpr area CODING_SHEET = desk::CODING_SHEET;
// A click here makes the Data Sheet active; the next starts an entry.
constexpr int DATA_X = 230, DATA_Y = 250;

bool ran() { return shown("Program Executed"); }

}  // namespace

// ESC at each kind of operand wait: nothing is added, the sheet looks as it
// did, the keypads are at rest, and the next instruction builds as usual.
TEST(Cancel, EscInABuildersWaitAddsNothing) {
  const char* const cases[] = {
      "i:MVI",          // the register
      "i:MVI r:A d:0",  // the second digit
      "i:MOV r:M",      // the source, M left out
      "i:LXI p:H d:1 d:2",
      "i:Jc c:NZ d:2",
      "i:Rc",
      "i:RST",
      "i:STAX",
      "i:PUSH",
      "i:INR",
  };
  scenario::script base;
  clicks(base, "i:HLT");
  const scenario::outcome before = scenario::run(base, whole_program);
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    scenario::script s = base;
    clicks(s, c).key(KEY_ESC).wait(100);
    const scenario::outcome o = scenario::run(s, whole_program, [] { return listing() + " / " + keypad_states(); });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, "HLT 76 / " + AT_REST);
    EXPECT_EQ(picture::differing(before, o, CODING_SHEET), 0);

    clicks(s, "i:NOP");
    EXPECT_EQ(scenario::run(s, whole_program, listing).report, "HLT 76 | NOP 00");
  }
}

// A key other than ESC typed while MVI waits, or while a data entry is typed,
// is dropped: the input goes on and the key does nothing then or later.
TEST(Cancel, OtherKeysDuringTheWaitsAreDropped) {
  struct key_case {
    const char* name;
    std::function<void(scenario::script&)> key;
  };
  const key_case keys[] = {
      {"F9", [](scenario::script& s) { s.ext_key(SCAN_F9); }},
      {"-", [](scenario::script& s) { s.key('-'); }},
      {"Del", [](scenario::script& s) { s.ext_key(SCAN_DEL); }},
      {"F3", [](scenario::script& s) { s.ext_key(SCAN_F3); }},
  };
  for (const key_case& k : keys) {
    SCOPED_TRACE(k.name);
    scenario::script builder;
    clicks(builder, "i:MVI");
    k.key(builder.wait(50));
    clicks(builder.wait(50), "r:A d:0");
    k.key(builder.wait(50));
    clicks(builder.wait(50), "d:5").wait(300);
    const scenario::outcome built = scenario::run(builder, whole_program, [] {
      return listing() + (ran() ? " / ran" : "") + (shown("Opening A File") ? " / dialog" : "");
    });
    ASSERT_EQ(built.error, "");
    EXPECT_EQ(built.exit_status, -1);
    EXPECT_EQ(built.report, "MVI A,05H 3E | 05");

    scenario::script entry;
    entry.click(DATA_X, DATA_Y).click(DATA_X, DATA_Y);
    clicks(entry, "d:0 d:5");
    k.key(entry.wait(50));
    clicks(entry.wait(50), "d:0 d:7 d:F");
    k.key(entry.wait(50));
    entry.wait(300);
    const scenario::outcome entered = scenario::run(entry, whole_program, [] {
      return std::to_string(mem[0x3050 - MEM_BASE]) + (ran() ? " / ran" : "") +
             (shown("Opening A File") ? " / dialog" : "");
    });
    ASSERT_EQ(entered.error, "");
    EXPECT_EQ(entered.exit_status, -1);
    EXPECT_EQ(entered.report, "127");
  }
}

// ESC in the middle of a data entry stores nothing and takes its row back;
// ESC between entries ends data entry as a press outside does.
TEST(Cancel, EscEndsADataEntry) {
  const scenario::outcome fresh = scenario::run(scenario::script(), whole_program);
  struct entry_case {
    const char* name;
    const char* digits;  // clicked after the entry starts, then ESC
    const char* stored;  // at 3050H
  };
  const entry_case cases[] = {
      {"two digits in", "d:0 d:5", "0"},
      {"all but the last digit", "d:0 d:5 d:0 d:7", "0"},
      {"between entries", "d:0 d:5 d:0 d:7 d:F", "127"},
  };
  for (const entry_case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::script s;
    s.click(DATA_X, DATA_Y).click(DATA_X, DATA_Y);
    clicks(s, c.digits).key(KEY_ESC).wait(100);
    const scenario::outcome o = scenario::run(s, whole_program, [] {
      return std::to_string(mem[0x3050 - MEM_BASE]) + " / " + keypad_states();
    });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, std::string(c.stored) + " / " + AT_REST);
    if (std::string(c.stored) == "0") {
      EXPECT_EQ(picture::differing(fresh, o, DATA_SHEET), 0);
    }
  }
}
