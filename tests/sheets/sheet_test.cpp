// The sheet frame: where a click counts, and the title bar's looks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/clock.h"
#include "platform/screen.h"
#include "support/desk.h"
#include "ui/MENU4-1.h"

namespace {

struct click_case {
  const char* name;
  int x, y, buttons;
  bool menu_open;
  bool counts;
};
void PrintTo(const click_case& c, std::ostream* os) { *os << c.name; }


class SheetClick : public testing::TestWithParam<click_case> {};

// A press held where the case says; clicked() reads the caller's poll.
TEST_P(SheetClick, CountsOnlyTheLeftButtonStrictlyInsideWithNoMenuOpen) {
  const click_case& c = GetParam();
  scenario::script s;
  s.move(c.x, c.y).press(c.buttons).wait(100);
  int result = -1;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        desk::draw();
        flag = c.menu_open ? 1 : 0;
        delay(50);
        MouseInfo(&mptr);
        result = sheet2.clicked();
      },
      [&] { return std::to_string(result); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, c.counts ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(
    DataSheet, SheetClick,
    testing::Values(
        click_case{"Body", 230, 200, 1, false, true}, click_case{"TitleBar", 230, 63, 1, false, true},
        click_case{"TopEdge", 230, 62, 1, false, false}, click_case{"LeftEdge", 200, 200, 1, false, false},
        click_case{"InsideLeftEdge", 201, 200, 1, false, true}, click_case{"InsideRightEdge", 261, 200, 1, false, true},
        click_case{"RightEdge", 262, 200, 1, false, false}, click_case{"InsideBottomEdge", 230, 415, 1, false, true},
        click_case{"BottomEdge", 230, 416, 1, false, false}, click_case{"RightButton", 230, 200, 2, false, false},
        click_case{"BothButtons", 230, 200, 3, false, false}, click_case{"MenuOpen", 230, 200, 1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The loop's own poll took the tap from the driver; clicked() counts the
// press it left in mptr, once.
TEST(SheetClick, CountsAQuickTapThatTheCallersPollTook) {
  scenario::script s;
  s.wait(20);
  desk::tap_at(s, 230, 200).wait(100);
  int count = 0;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        desk::draw();
        for (;;) {
          showtime();
          MouseInfo(&mptr);
          count += sheet2.clicked();
        }
      },
      [&] { return std::to_string(count); });
  EXPECT_EQ(o.report, "1");
}

// Pixels of the title bar: its colour at the corners, and the text colour
// present left and right of where the file name starts.
struct title_look {
  int bar, text;
  bool caption, name;
};

title_look look_of(const scenario::outcome& o, const sheet& s, int text_colour) {
  title_look t{o.pixel(s.x + 1, s.y - 17), text_colour, false, false};
  for (int y = s.y - 17; y < s.y; ++y)
    for (int x = s.x + 1; x < s.x + s.width; ++x) {
      if (o.pixel(x, y) != text_colour) continue;
      (x < s.x + 90 ? t.caption : t.name) = true;
    }
  return t;
}

struct name_case {
  const char* name;
  const char* file_name;
  const char* shown;  // null: nothing right of the caption
};
void PrintTo(const name_case& c, std::ostream* os) { *os << c.name; }


class CodingSheetTitle : public testing::TestWithParam<name_case> {};

TEST_P(CodingSheetTitle, ShowsTheFileNameUpToItsFirstPoint) {
  const name_case& c = GetParam();
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        std::snprintf(sheet1.file_name, sizeof sheet1.file_name, "%s", c.file_name);
        sheet1.status(1);
      },
      [&] { return std::string(c.shown && screen::find_text(c.shown, 15, 62, 165, 80) ? "found" : "-"); });
  ASSERT_TRUE(o.returned);
  const title_look t = look_of(o, sheet1, WHITE);
  EXPECT_EQ(t.bar, BLUE);
  EXPECT_TRUE(t.caption);
  EXPECT_EQ(t.name, c.shown != nullptr);
  if (c.shown) {
    EXPECT_EQ(o.report, "found");
  }
}

INSTANTIATE_TEST_SUITE_P(Names, CodingSheetTitle,
                         testing::Values(name_case{"Noname", "Noname.cod", "Noname"},
                                         name_case{"Saved", "PROG.COD", "PROG"}, name_case{"NoPoint", "PROG", "PROG"},
                                         name_case{"TwoPoints", "A.B.C", "A"}, name_case{"Empty", "", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SheetTitle, StartUpShowsTheCodingSheetActiveAndTheDataSheetInactive) {
  const scenario::outcome o = scenario::run(scenario::script(), desk::draw);
  ASSERT_TRUE(o.returned);
  const title_look coding = look_of(o, sheet1, WHITE), data = look_of(o, sheet2, LIGHTGRAY);
  EXPECT_EQ(coding.bar, BLUE);
  EXPECT_TRUE(coding.caption);
  EXPECT_EQ(data.bar, DARKGRAY);
  EXPECT_TRUE(data.caption);
  EXPECT_EQ(o.pixel(262, 200), BLACK) << "right edge";
  EXPECT_EQ(o.pixel(200, 200), WHITE) << "left edge";
  EXPECT_EQ(o.pixel(230, 62), WHITE) << "top edge";
  EXPECT_EQ(o.pixel(230, 416), BLACK) << "bottom edge";
}

}  // namespace
