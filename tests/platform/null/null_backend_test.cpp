// The headless backend behind the command-line runner: nothing to wait for.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/speaker.h"

TEST(NullBackend, NoPointerNoKeysNoWaiting) {
  mouse_regs r{0, 0, 0, 0};
  mouse_int33(&r);
  EXPECT_EQ(r.ax, 0);

  int seen = 0;
  for (int i = 0; i < 100000; ++i) seen += kbhit();
  EXPECT_EQ(seen, 0);

  // A day of delays and a tone: done at once, or this test would not end.
  sound(1000);
  for (int i = 0; i < 24 * 60; ++i) delay(60000);
  nosound();
}

// Read with the same clock as gettime: time() may lag it by a few
// milliseconds, and so a whole second just after one begins.
std::time_t realtime_seconds() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(NullBackend, TheClockIsTheHostsLocalTime) {
  std::time_t before = realtime_seconds();
  time_of_day t;
  gettime(&t);
  std::time_t after = realtime_seconds();
  std::tm lo, hi;
  localtime_r(&before, &lo);
  localtime_r(&after, &hi);
  int got = (t.ti_hour * 60 + t.ti_min) * 60 + t.ti_sec;
  int low = (lo.tm_hour * 60 + lo.tm_min) * 60 + lo.tm_sec;
  int high = (hi.tm_hour * 60 + hi.tm_min) * 60 + hi.tm_sec;
  if (high < low) high += 24 * 3600;  // midnight between the reads
  if (got < low) got += 24 * 3600;
  EXPECT_GE(got, low);
  EXPECT_LE(got, high);
  EXPECT_LT(t.ti_hund, 100);
}
