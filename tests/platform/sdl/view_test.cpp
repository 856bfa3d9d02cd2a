// Where the picture sits in a window of any size, how the pointer maps back,
// what part of the picture must be redrawn, and the speaker's wave.
#include "platform/sdl/view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/square_wave.h"

TEST(View, ThePictureIsScaledByWholeNumbersAndCentred) {
  struct {
    int w, h;
    int scale, left, top;
  } cases[] = {
      {640, 480, 1, 0, 0},     {1280, 960, 2, 0, 0},  {1279, 960, 1, 319, 240},
      {1300, 1000, 2, 10, 20}, {2000, 960, 2, 360, 0}, {1920, 1440, 3, 0, 0},
      {600, 400, 1, 0, 0},  // smaller than the picture: its top-left part
  };
  for (const auto& c : cases) {
    view_layout v = fit_view(c.w, c.h);
    EXPECT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(v.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(v.top, c.top) << c.w << "x" << c.h;
  }
}

TEST(View, WindowPositionsMapBackToScreenPixels) {
  view_layout v{2, 10, 20};
  struct {
    int wx, wy, x, y;
  } cases[] = {
      {10, 20, 0, 0},      {11, 21, 0, 0},     {12, 22, 1, 1},    {1289, 979, 639, 479},
      {1290, 980, 640, 480}, {9, 19, -1, -1},  {0, 0, -5, -10},
  };
  for (const auto& c : cases) {
    int x, y;
    window_to_screen(v, c.wx, c.wy, &x, &y);
    EXPECT_EQ(x, c.x) << c.wx << "," << c.wy;
    EXPECT_EQ(y, c.y) << c.wx << "," << c.wy;
  }
}

TEST(View, ChangedBoxHoldsExactlyTheChangedPixels) {
  std::vector<std::uint8_t> before(640 * 480, 3), now = before;
  EXPECT_TRUE(changed_box(now.data(), before.data()).empty());
  now[5 * 640 + 600] = 1;
  now[470 * 640 + 2] = 1;
  now[100 * 640 + 639] = 1;
  pixel_box b = changed_box(now.data(), before.data());
  EXPECT_EQ(b.left, 2);
  EXPECT_EQ(b.top, 5);
  EXPECT_EQ(b.right, 639);
  EXPECT_EQ(b.bottom, 470);
}

TEST(View, PointerBoxIsClippedToTheScreen) {
  pixel_box b = pointer_box(635, 470);
  EXPECT_EQ(b.left, 635);
  EXPECT_EQ(b.top, 470);
  EXPECT_EQ(b.right, 639);
  EXPECT_EQ(b.bottom, 479);
  EXPECT_EQ(pointer_pixel(0, 0), OUTLINE);  // the hot spot is the tip
  EXPECT_EQ(pointer_pixel(-1, 0), CLEAR);
}

TEST(SquareWave, PeriodAndHalvesFollowTheFrequency) {
  struct {
    unsigned rate, hz;
    int high, low;  // samples in each half cycle
  } cases[] = {{48000, 1000, 24, 24}, {48000, 500, 48, 48}, {44100, 700, 32, 31}, {48000, 24000, 1, 1}};
  for (const auto& c : cases) {
    square_wave w;
    w.rate = c.rate;
    w.hz = c.hz;
    std::vector<std::int16_t> s(4000);
    // Filled in two pieces: the wave must carry on across calls.
    w.fill(s.data(), 1234);
    w.fill(s.data() + 1234, 4000 - 1234);
    int run = 1, changes = 0, first_high = -1, first_low = -1;
    for (std::size_t i = 1; i < s.size() && changes < 3; ++i) {
      if (s[i] == s[i - 1]) {
        ++run;
        continue;
      }
      if (changes > 0) (s[i - 1] > 0 ? first_high : first_low) = run;
      ++changes;
      run = 1;
    }
    EXPECT_EQ(first_high, c.high) << c.hz;
    EXPECT_NEAR(first_low, c.low, 1) << c.hz;
    EXPECT_GT(s[0], 0);
  }
  square_wave silent;
  std::vector<std::int16_t> s(100, 7);
  silent.fill(s.data(), 100);
  EXPECT_EQ(s, std::vector<std::int16_t>(100, 0));
}
