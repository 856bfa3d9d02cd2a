// The speaker's wave.
#include "platform/sdl/square_wave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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
