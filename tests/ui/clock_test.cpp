// The corner clock: what it shows, and that it draws only at a new second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "screen_checks.h"
#include "support/scenario.h"
#include "ui/MOUSE.h"

namespace {

using ui_test::CLOCK_BOTTOM;
using ui_test::CLOCK_LEFT;
using ui_test::CLOCK_RIGHT;
using ui_test::CLOCK_TOP;

// Keeps the clock going, as a waiting loop does, for this many changes of
// the seconds value.
void keep_clock_for(int seconds) {
  time_of_day t;
  gettime(&t);
  int last = t.ti_sec;
  showtime();
  while (seconds > 0) {
    showtime();
    gettime(&t);
    if (t.ti_sec != last) {
      last = t.ti_sec;
      --seconds;
    }
  }
  showtime();
}

void wait_for(int hour, int min, int sec) {
  time_of_day t;
  do gettime(&t);
  while (t.ti_hour != hour || t.ti_min != min || t.ti_sec != sec);
}

bool drawn(const char* text) {
  return screen::find_text(text, CLOCK_LEFT, CLOCK_TOP, CLOCK_RIGHT, CLOCK_BOTTOM) != nullptr;
}

struct clock_case {
  const char* name;
  int hour, min, sec;  // when the program starts
  int seconds;         // how long the clock runs
  std::vector<const char*> shown, not_shown;
};

class ClockText : public testing::TestWithParam<clock_case> {};

TEST_P(ClockText, ShowsTimePaddedToTwoDigits) {
  const clock_case& c = GetParam();
  scenario::script s;
  s.at_time(c.hour, c.min, c.sec).settle(1000u * c.seconds + 2000);
  const scenario::outcome o = scenario::run(
      s, [&] { keep_clock_for(c.seconds); },
      [&] {
        std::string r;
        for (const char* t : c.shown) r += std::string(t) + (drawn(t) ? " shown " : " missing ");
        for (const char* t : c.not_shown) r += std::string(t) + (drawn(t) ? " shown " : " missing ");
        return r;
      });
  ASSERT_TRUE(o.returned);
  std::string expected;
  for (const char* t : c.shown) expected += std::string(t) + " shown ";
  for (const char* t : c.not_shown) expected += std::string(t) + " missing ";
  EXPECT_EQ(o.report, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ClockText,
    testing::Values(clock_case{"SingleDigits", 9, 5, 7, 0, {"09:05:07"}, {}},
                    clock_case{"Afternoon", 13, 45, 30, 1, {"13:45:30", "13:45:31"}, {}},
                    clock_case{"Midnight", 23, 59, 58, 2, {"23:59:58", "23:59:59", "00:00:00"}, {}},
                    // Zero is the seconds value the clock starts from, so the first
                    // drawing waits for the next second.
                    clock_case{"StartOnFullMinute", 10, 0, 0, 1, {"10:00:01"}, {"10:00:00"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the clock has drawn over a red mark put in its box.
bool mark_survives() { return screen::pixel(CLOCK_LEFT + 10, CLOCK_TOP + 5) == RED; }

void mark_clock() {
  setfillstyle(SOLID_FILL, RED);
  bar(CLOCK_LEFT, CLOCK_TOP, CLOCK_RIGHT, CLOCK_BOTTOM);
}

TEST(Clock, RedrawsOnlyWhenTheSecondsValueChanges) {
  scenario::script s;
  s.at_time(10, 0, 5).settle(65000);
  std::string seen;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        showtime();
        seen += mark_survives() ? "first:kept " : "first:drawn ";
        mark_clock();
        for (int i = 0; i < 100; ++i) showtime();
        seen += mark_survives() ? "same:kept " : "same:drawn ";
        wait_for(10, 1, 5);
        showtime();
        seen += mark_survives() ? "next-minute:kept " : "next-minute:drawn ";
        wait_for(10, 1, 6);
        showtime();
        seen += mark_survives() ? "new-second:kept" : "new-second:drawn";
      },
      [&] { return seen; });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "first:drawn same:kept next-minute:kept new-second:drawn");
}

}  // namespace
