// Push buttons: what counts as a click, the press animation, the disabled
// state and the numbering of default-made buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen_checks.h"
#include "support/scenario.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"
#include "ui/dialogs.h"

namespace {

constexpr int L = 100, T = 100, R = 160, B = 120;  // the button under test
constexpr int ID = 7;

// Polls the button as a waiting loop does until it reports a click, or
// until it has seen a left press on the button (a disabled button or one
// with ID 0 reports none). The report gives the result and the mouse record
// as isclicked left it.
struct click_probe {
  int result = 0;
  int button_after = -1, x_after = -1;

  void run(bool disabled, int button_id = ID) {
    button b(L, T, R, B, "Go", button_id);
    b.draw();
    if (disabled) b.disable_button(LIGHTGRAY);
    for (;;) {
      showtime();
      MouseInfo(&mptr);
      const bool pressed_on = mptr.Button == 1 && mptr.X >= L && mptr.X <= R && mptr.Y >= T && mptr.Y <= B;
      result = b.isclicked(&mptr);
      if (result || pressed_on) break;
    }
    button_after = mptr.Button;
    x_after = mptr.X;
  }
  std::string text() const {
    return std::to_string(result) + " " + std::to_string(button_after) + " " + std::to_string(x_after);
  }
};

struct press_case {
  const char* name;
  int x, y, buttons;
  bool disabled;
  bool clicks;
};

class ButtonPress : public testing::TestWithParam<press_case> {};

TEST_P(ButtonPress, ClicksOnlyForTheLeftButtonAloneOnTheEnabledButton) {
  const press_case& c = GetParam();
  scenario::script s;
  s.move(c.x, c.y).wait(50).press(c.buttons).wait(100).release().wait(100);
  click_probe probe;
  const scenario::outcome o = scenario::run(
      s, [&] { probe.run(c.disabled); }, [&] { return probe.text(); });
  if (c.clicks) {
    ASSERT_TRUE(o.returned);
    EXPECT_EQ(o.report, "7 0 " + std::to_string(c.x));
  } else {
    EXPECT_EQ(o.report.substr(0, 2), "0 ");
  }
}

INSTANTIATE_TEST_SUITE_P(Presses, ButtonPress,
                         testing::Values(press_case{"Centre", 130, 110, 1, false, true},
                                         press_case{"TopLeftCorner", L, T, 1, false, true},
                                         press_case{"BottomRightCorner", R, B, 1, false, true},
                                         press_case{"LeftOfButton", L - 1, 110, 1, false, false},
                                         press_case{"RightOfButton", R + 1, 110, 1, false, false},
                                         press_case{"AboveButton", 130, T - 1, 1, false, false},
                                         press_case{"BelowButton", 130, B + 1, 1, false, false},
                                         press_case{"RightButton", 130, 110, 2, false, false},
                                         press_case{"MiddleButton", 130, 110, 4, false, false},
                                         press_case{"LeftAndRightTogether", 130, 110, 3, false, false},
                                         press_case{"Disabled", 130, 110, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The edges tell the look: raised is light top-left, dark bottom-right.
enum class look { raised, pressed, other };
look edges_of(const scenario::outcome& o) {
  const int tl = o.pixel(L, T + 5), t = o.pixel(L + 5, T);
  const int br = o.pixel(R, T + 5), b = o.pixel(L + 5, B);
  if (tl == WHITE && t == WHITE && br == BLACK && b == BLACK) return look::raised;
  if (tl == BLACK && t == BLACK && br == WHITE && b == WHITE) return look::pressed;
  return look::other;
}

struct hold_case {
  const char* name;
  bool disabled;
  int button_id;
  look while_held;
};

class ButtonHold : public testing::TestWithParam<hold_case> {};

// The script ends with the button still held, so the picture is the one
// shown during the press.
TEST_P(ButtonHold, LooksPressedOnlyWhileAnEnabledButtonIsHeld) {
  const hold_case& c = GetParam();
  scenario::script s;
  s.move(130, 110).wait(50).press(1).wait(100);
  click_probe probe;
  const scenario::outcome o = scenario::run(s, [&] { probe.run(c.disabled, c.button_id); });
  EXPECT_EQ(edges_of(o), c.while_held);
}

INSTANTIATE_TEST_SUITE_P(Holds, ButtonHold,
                         testing::Values(hold_case{"Enabled", false, ID, look::pressed},
                                         hold_case{"Disabled", true, ID, look::raised},
                                         hold_case{"IdZero", false, 0, look::pressed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonPress, IdZeroAnimatesButReportsNoClick) {
  scenario::script s;
  s.move(130, 110).wait(50).press(1).wait(100).release().wait(100);
  click_probe probe;
  const scenario::outcome o = scenario::run(
      s, [&] { probe.run(false, 0); }, [&] { return probe.text(); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "0 0 130");
  EXPECT_EQ(edges_of(o), look::raised);
}

TEST(ButtonPress, SlidingOffWhileHeldStillClicksAndLeavesTheButtonDown) {
  scenario::script s;
  s.move(130, 110).wait(50).press(1).wait(100).move(300, 300).wait(100);
  click_probe probe;
  const scenario::outcome o = scenario::run(
      s, [&] { probe.run(false); }, [&] { return probe.text(); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "7 1 300");
  EXPECT_EQ(edges_of(o), look::raised);
}

// Marks the button's face so that a redraw shows.
void mark(const button& b) {
  setfillstyle(SOLID_FILL, RED);
  bar(b.left + 3, b.top + 3, b.right - 3, b.bottom - 3);
}
bool marked(const button& b) { return screen::pixel(b.left + 4, b.top + 4) == RED; }

TEST(ButtonState, SwitchingRedrawsOnlyOnAChange) {
  scenario::script s;
  std::string seen;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        button b(L, T, R, B, "Go", ID);
        b.draw();
        const auto step = [&](const char* what, const std::function<void()>& f) {
          mark(b);
          f();
          seen += std::string(what) + (marked(b) ? ":kept " : ":redrawn ");
          seen += std::to_string(b.disable_status) + "/" + std::to_string(b.color) + " ";
        };
        step("enable-enabled", [&] { b.enable_button(YELLOW); });
        step("disable", [&] { b.disable_button(LIGHTGRAY); });
        step("disable-disabled", [&] { b.disable_button(YELLOW); });
        step("enable", [&] { b.enable_button(LIGHTGRAY); });
      },
      [&] { return seen; });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report,
            "enable-enabled:kept 0/7 disable:redrawn 1/7 disable-disabled:kept 1/7 "
            "enable:redrawn 0/7 ");
}

TEST(ButtonState, SetEnablesAndKeepsTheCaption) {
  button b(L, T, R, B, "Go", ID);
  b.disable_status = 1;
  b.set(1, 2, 3, 4, 9, CYAN);
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.top, 2);
  EXPECT_EQ(b.right, 3);
  EXPECT_EQ(b.bottom, 4);
  EXPECT_EQ(b.ID, 9);
  EXPECT_EQ(b.color, CYAN);
  EXPECT_EQ(b.disable_status, 0);
  EXPECT_STREQ(b.caption, "Go");
}

TEST(ButtonCount, DefaultMadeButtonsAreNumberedInTurn) {
  const int before = button::button_count;
  button a, b;
  const button one_off(0, 0, 10, 10, "c", 55);
  EXPECT_EQ(a.ID, before + 1);
  EXPECT_EQ(b.ID, before + 2);
  EXPECT_EQ(one_off.ID, 55);
  EXPECT_EQ(one_off.color, LIGHTGRAY);
  EXPECT_EQ(one_off.disable_status, 0);
  EXPECT_EQ(button::button_count, before + 2);
}

TEST(ButtonCount, EveryFileNameDialogMakesTwoButtons) {
  scenario::script s;
  s.wait(200).key(KEY_ESC).wait(300).key(KEY_ESC);
  int made = -1;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        const int before = button::button_count;
        int command = 2;
        modal_window(&command);
        modal_window(&command);
        made = button::button_count - before;
      },
      [&] { return std::to_string(made); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "4");
}

}  // namespace
