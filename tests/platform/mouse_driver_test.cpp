// The mouse driver stand-in: pointer nesting count, the press latch that
// keeps a quick tap from being lost, and the position kept in its range.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/mousedrv.h"
#include "support/scenario.h"

namespace {

mouse_regs call(int function, int cx = 0, int dx = 0) {
  mouse_regs r{function, 0, cx, dx};
  mouse_int33(&r);
  return r;
}

// Runs a sequence of driver calls written as letters: R reset, S show, H hide.
bool visible_after(const std::string& calls) {
  for (char c : calls) call(c == 'R' ? 0 : c == 'S' ? 1 : 2);
  return pointer_view::visible();
}

}  // namespace

TEST(MouseDriver, ResetReportsTwoButtonsAndStartsHiddenInTheMiddle) {
  call(1);
  mouse_regs r = call(0);
  EXPECT_EQ(r.ax, -1);
  EXPECT_EQ(r.bx, 2);
  EXPECT_FALSE(pointer_view::visible());
  r = call(3);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 240);
}

TEST(MouseDriver, NestingCountOfHideAndShow) {
  struct {
    const char* calls;
    bool visible;
  } cases[] = {
      {"R", false},    {"RS", true},     {"RSS", true},                     // a surplus show is harmless...
      {"RSSH", false},                                                      // ...and is not saved up
      {"RHS", false},                                                       // a surplus hide must be matched
      {"RHSS", true},  {"RSHHSS", true}, {"RSHHS", false}, {"RSR", false},  // a reset hides again
  };
  for (const auto& c : cases) EXPECT_EQ(visible_after(c.calls), c.visible) << c.calls;
}

TEST(MouseDriver, APressReleasedBetweenTwoPollsShowsOnceThenAsReleased) {
  enum { L = 1, R = 2 };
  struct event {
    int button;
    bool down;
  };
  struct {
    const char* name;
    std::vector<event> before_first_poll;
    int first, second;
  } cases[] = {
      {"nothing", {}, 0, 0},
      {"tap", {{L, true}, {L, false}}, L, 0},
      {"two taps", {{L, true}, {L, false}, {L, true}, {L, false}}, L, 0},
      {"held", {{L, true}}, L, L},
      {"right tapped, left held", {{R, true}, {R, false}, {L, true}}, L | R, L},
  };
  for (const auto& c : cases) {
    call(0);
    for (const event& e : c.before_first_poll) backend_input::button_changed(e.button, e.down);
    EXPECT_EQ(call(3).bx, c.first) << c.name;
    EXPECT_EQ(call(3).bx, c.second) << c.name;
    backend_input::all_buttons_up();
  }
}

TEST(MouseDriver, PositionStaysInsideTheRangeSet) {
  struct {
    const char* name;
    int min_x, max_x, min_y, max_y;
    int set_x, set_y;    // function 4
    int move_x, move_y;  // then the host pointer moves here
    int x1, y1, x2, y2;  // positions reported after each
  } cases[] = {
      {"whole screen", 0, 639, 0, 479, 100, 200, 639, 479, 100, 200, 639, 479},
      {"beyond the screen", 0, 639, 0, 479, -5, 900, 700, -1, 0, 479, 639, 0},
      {"a window", 100, 200, 50, 60, 10, 10, 300, 55, 100, 50, 200, 55},
      {"reversed range", 200, 100, 60, 50, 150, 70, 0, 0, 150, 60, 100, 50},
      {"a single point", 5, 5, 7, 7, 0, 0, 639, 479, 5, 7, 5, 7},
  };
  for (const auto& c : cases) {
    call(0);
    call(7, c.min_x, c.max_x);
    call(8, c.min_y, c.max_y);
    call(4, c.set_x, c.set_y);
    mouse_regs r = call(3);
    EXPECT_EQ(r.cx, c.x1) << c.name;
    EXPECT_EQ(r.dx, c.y1) << c.name;
    backend_input::pointer_moved(c.move_x, c.move_y);
    r = call(3);
    EXPECT_EQ(r.cx, c.x2) << c.name;
    EXPECT_EQ(r.dx, c.y2) << c.name;
  }
}

TEST(MouseDriver, NarrowingTheRangeMovesThePointerIntoIt) {
  call(0);
  call(4, 600, 400);
  call(7, 0, 319);
  call(8, 0, 239);
  mouse_regs r = call(3);
  EXPECT_EQ(r.cx, 319);
  EXPECT_EQ(r.dx, 239);
}

TEST(MouseDriver, WithoutAPointingDeviceResetReportsNoDriver) {
  auto o = scenario::run(
      scenario::script().no_mouse(), [] {},
      [] {
        mouse_regs r = call(0);
        return std::to_string(r.ax) + " " + std::to_string(r.bx);
      });
  EXPECT_EQ(o.report, "0 0");
}
