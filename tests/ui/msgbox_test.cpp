// The message box: what closes it, what it leaves for the caller, and that
// the screen under it comes back exactly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen_checks.h"
#include "support/scenario.h"
#include "ui/MOUSE.h"
#include "ui/dialogs.h"

namespace {

constexpr int X1 = 169, Y1 = 207, X2 = 469, Y2 = 289;

// Opens the box over the pattern; the report tells whether the screen came
// back and which key, if any, was left waiting.
struct box_probe {
  std::string seen;
  void run() {
    ui_test::paint_pattern();
    const auto before = picture::snapshot();
    msgbox(X1, Y1, X2, Y2, "File Saved Successfully");
    seen = "changed=" + std::to_string(ui_test::changed_pixels(before));
    seen += kbhit() ? " key=" + std::to_string(getch()) : std::string(" no-key");
  }
};

struct box_case {
  const char* name;
  std::function<void(scenario::script&)> input;
  const char* closed_with;  // null: still open when the input ends
};

class MessageBox : public testing::TestWithParam<box_case> {};

TEST_P(MessageBox, ClosesOnAFreshPressOrAnyKey) {
  const box_case& c = GetParam();
  scenario::script s;
  c.input(s);
  box_probe probe;
  const scenario::outcome o = scenario::run(
      s, [&] { probe.run(); }, [&] { return probe.seen; });
  if (c.closed_with) {
    ASSERT_TRUE(o.returned);
    EXPECT_EQ(o.report, c.closed_with);
  } else {
    EXPECT_TRUE(o.stopped_by_script);
    EXPECT_EQ(o.pixel(X1 + 5, Y1 + 5), BLUE);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MessageBox,
    testing::Values(
        box_case{"KeyStaysWaiting", [](scenario::script& s) { s.wait(300).key('x'); }, "changed=0 key=120"},
        box_case{"KeyTypedBeforeItOpens", [](scenario::script& s) { s.key(KEY_ENTER).wait(300); }, "changed=0 key=13"},
        box_case{"LeftPress", [](scenario::script& s) { s.wait(300).click(50, 50); }, "changed=0 no-key"},
        box_case{"RightPress", [](scenario::script& s) { s.wait(300).move(50, 50).press(2).wait(50).release(); },
                 "changed=0 no-key"},
        box_case{"PressHeldFromBefore", [](scenario::script& s) { s.press(1).wait(500); }, nullptr},
        box_case{"PressFromBeforeReleased", [](scenario::script& s) { s.press(1).wait(300).release().wait(300); },
                 nullptr},
        box_case{"PressFromBeforeThenANewPress",
                 [](scenario::script& s) { s.press(1).wait(300).release().wait(300).press(1).wait(50).release(); },
                 "changed=0 no-key"},
        box_case{"KeyWhileHeldWaitsForRelease", [](scenario::script& s) { s.press(1).wait(100).key('q').wait(300); },
                 nullptr},
        box_case{"KeyWhileHeldThenRelease",
                 [](scenario::script& s) { s.press(1).wait(100).key('q').wait(300).release(); }, "changed=0 key=113"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBox, DrawnAsARaisedWindowWithOneLineOfText) {
  scenario::script s;
  s.at_time(11, 22, 33).wait(300);
  const scenario::outcome o = scenario::run(s, [] {
    setfillstyle(SOLID_FILL, CYAN);
    bar(0, 0, 639, 479);
    msgbox(300, 424, 532, 474, "Illegal Jump, Program Halted");
  });
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_EQ(scenario::compare_golden(o, "ui_msgbox"), "");
}

// A message and its reason on two lines: each stays inside the margins
// however long (cut with "..." when it would cross them).
TEST(MessageBox, TwoLinesStayInsideTheMargins) {
  constexpr msgbox_place at = FILE_REASON_BOX;
  constexpr int margin = 8;
  const std::string cases[] = {
      "no such file",
      "line 4: the opcode \"3G\" is not hexadecimal, and more words follow it",
      "the file cannot be opened (" + std::string(120, 'x') + ")",
      std::string(300, 'W'),
  };
  for (const std::string& reason : cases) {
    SCOPED_TRACE(reason);
    scenario::script s;
    s.wait(300);
    const scenario::outcome o = scenario::run(
        s,
        [reason] {
          setfillstyle(SOLID_FILL, CYAN);
          bar(0, 0, 639, 479);
          msgbox(FILE_REASON_BOX, "File Cannot be Opened", reason.c_str());
        },
        [] {
          // Where the two lines were drawn, as the text log keeps them.
          const msgbox_place& b = FILE_REASON_BOX;
          const screen::drawn_text* first = screen::find_text("File Cannot be Opened", b.x1, b.y1, b.x2, b.y2);
          const screen::drawn_text* second = screen::last_text(b.x1, b.y1, b.x2, b.y2);
          const auto inside = [](const screen::drawn_text* t, const msgbox_place& box) {
            return t && t->left >= box.x1 + margin && t->right <= box.x2 - margin;
          };
          return std::string(inside(first, b) ? "inside" : "out") + " " +
                 (inside(second, b) && second != first ? "inside" : "out");
        });
    ASSERT_TRUE(o.stopped_by_script);
    EXPECT_EQ(o.report, "inside inside");
    const picture::area left{at.x1 + 1, at.y1 + 19, at.x1 + margin - 1, at.y2 - 1};
    const picture::area right{at.x2 - margin + 1, at.y1 + 19, at.x2 - 1, at.y2 - 1};
    EXPECT_EQ(picture::count_colour(o, BLACK, left) + picture::count_colour(o, BLACK, right), 0);
  }
}

}  // namespace
