// Where the picture sits in a window of any size, how the pointer maps back,
// and what part of the picture must be presented anew.
#include "platform/view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

// From 2 up the scale is a whole number and the picture centred; below 2
// it fills the window's narrower way exactly.
TEST(View, ThePictureIsScaledToFitAndCentred) {
  struct {
    int w, h, picture_width;
    double scale;
    int left, top;
  } cases[] = {
      // clang-format off
      {640, 480, 640, 1, 0, 0},      {1280, 960, 640, 2, 0, 0},    {1300, 1000, 640, 2, 10, 20},
      {2000, 960, 640, 2, 360, 0},   {1920, 1440, 640, 3, 0, 0},   {1919, 1440, 640, 2, 319, 240},
      {3840, 2160, 640, 4, 640, 120}, {3840, 2160, 960, 4, 0, 120}, {960, 720, 640, 1.5, 0, 0},
      {1366, 768, 640, 1.6, 171, 0}, {1366, 768, 960, 1366.0 / 960, 0, 42},
      {1279, 960, 640, 1279.0 / 640, 0, 0},
      {600, 400, 640, 1, 0, 0},  // smaller than the picture: its top-left part
      // clang-format on
  };
  for (const auto& c : cases) {
    view_layout v = fit_view(c.w, c.h, c.picture_width);
    EXPECT_DOUBLE_EQ(v.scale, c.scale) << c.w << "x" << c.h << " for " << c.picture_width;
    EXPECT_EQ(v.left, c.left) << c.w << "x" << c.h << " for " << c.picture_width;
    EXPECT_EQ(v.top, c.top) << c.w << "x" << c.h << " for " << c.picture_width;
  }
}

// A window opened at the scale that fits an area lies inside it and fills
// it one way, however the scale rounds.
TEST(View, AWindowAtTheFittingScaleFillsTheArea) {
  for (int picture_width : {640, 960})
    for (int w = picture_width; w <= 2400; w += 7)
      for (int h : {480, 599, 720, 743, 768, 900, 1000}) {
        const double scale = fitting_scale(w, h, picture_width);
        if (scale >= 2) continue;
        const int sw = scaled_size(picture_width, scale), sh = scaled_size(480, scale);
        ASSERT_LE(sw, w) << w << "x" << h << " for " << picture_width;
        ASSERT_LE(sh, h) << w << "x" << h << " for " << picture_width;
        ASSERT_TRUE(sw == w || sh == h) << w << "x" << h << " for " << picture_width << ": " << sw << "x" << sh;
      }
}

TEST(View, WindowPositionsMapBackToScreenPixels) {
  struct {
    view_layout v;
    int wx, wy, x, y;
  } cases[] = {
      // clang-format off
      {{2, 10, 20}, 10, 20, 0, 0},       {{2, 10, 20}, 11, 21, 0, 0},     {{2, 10, 20}, 12, 22, 1, 1},
      {{2, 10, 20}, 1289, 979, 639, 479}, {{2, 10, 20}, 1290, 980, 640, 480}, {{2, 10, 20}, 9, 19, -1, -1},
      {{2, 10, 20}, 0, 0, -5, -10},       {{1.5, 0, 0}, 1, 1, 0, 0},        {{1.5, 0, 0}, 2, 2, 1, 1},
      {{1.5, 0, 0}, 958, 718, 638, 478},  {{1.5, 0, 0}, 959, 719, 639, 479}, {{1.5, 4, 0}, 3, 0, -1, 0},
      // clang-format on
  };
  for (const auto& c : cases) {
    int x, y;
    window_to_screen(c.v, c.wx, c.wy, &x, &y);
    EXPECT_EQ(x, c.x) << c.v.scale << ": " << c.wx << "," << c.wy;
    EXPECT_EQ(y, c.y) << c.v.scale << ": " << c.wx << "," << c.wy;
  }
}

// Each window pixel takes the shares of the picture pixels it covers: a
// pixel inside one picture pixel is that pixel's colour alone, so strokes
// stay sharp, and one across an edge splits by how much of each it covers.
TEST(View, BlendedPixelsTakeTheSharesTheyCover) {
  struct {
    int at;
    double scale;
    int first, weight;
  } cases[] = {
      // clang-format off
      {0, 1.5, 0, 256}, {1, 1.5, 0, 128}, {2, 1.5, 1, 256}, {3, 1.5, 2, 256}, {4, 1.5, 2, 128},
      {959, 1.5, 639, 256},  // the last window column: the picture's last pixel
      {1, 1.6, 0, 154},  {2, 1.6, 1, 256}, {3, 1.6, 1, 51},  {4, 1.6, 2, 205},
      // clang-format on
  };
  for (const auto& c : cases) {
    const scaled_taps t = taps_at(c.at, c.scale, 640);
    EXPECT_EQ(t.first, c.first) << c.at << " at " << c.scale;
    EXPECT_EQ(t.weight, c.weight) << c.at << " at " << c.scale;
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

// A small picture of its own, presented as a backend would: the box to
// present each time, and what the recorded state then shows.
namespace presenting {

constexpr int W = 40, H = 30;
std::uint8_t now[W * H], shown[W * H];
bool dirty = false;
std::uint8_t* pixels() { return now; }

TEST(View, PresentingTakesWhatChangedAndWhereThePointerWasAndIs) {
  presented_picture p{pixels, W, H, &dirty, shown};
  struct step {
    const char* what;
    bool whole, pointer;
    int x, y;
    std::vector<int> painted;  // pixel indices set to RED before the step
    pixel_box box;
  } steps[] = {
      {"the first time, all of it", true, true, 5, 5, {}, {0, 0, W - 1, H - 1}},
      {"nothing changed: the pointer is drawn again", false, true, 5, 5, {}, {5, 5, 14, 20}},
      {"the pointer moved", false, true, 8, 9, {}, {5, 5, 17, 24}},
      {"one pixel drawn", false, true, 8, 9, {2 * W + 30}, {8, 2, 30, 24}},
      {"the pointer hidden", false, false, 8, 9, {}, {8, 9, 17, 24}},
      {"drawn, pointer still hidden", false, false, 0, 0, {W * H - 1}, {W - 1, H - 1, W - 1, H - 1}},
      {"nothing at all", false, false, 0, 0, {}, {}},
  };
  for (const step& s : steps) {
    for (int i : s.painted) now[i] = RED;
    if (!s.painted.empty()) dirty = true;
    const pixel_box b = take_changes(p, s.whole, s.pointer, s.x, s.y);
    EXPECT_EQ(b.empty(), s.box.empty()) << s.what;
    if (!s.box.empty()) {
      EXPECT_EQ((std::vector<int>{b.left, b.top, b.right, b.bottom}),
                (std::vector<int>{s.box.left, s.box.top, s.box.right, s.box.bottom}))
          << s.what;
    }
    EXPECT_FALSE(dirty) << s.what;
    EXPECT_FALSE(pointer_moved(p, s.pointer, s.x, s.y)) << s.what;
    EXPECT_EQ(std::vector<std::uint8_t>(shown, shown + W * H), std::vector<std::uint8_t>(now, now + W * H)) << s.what;
  }
}

TEST(View, ThePointerIsShownOverThePictureWhereItWasRecorded) {
  presented_picture p{pixels, W, H, &dirty, shown};
  for (std::uint8_t& c : now) c = CYAN;
  take_changes(p, true, true, 10, 10);
  EXPECT_EQ(presented_colour(p, 10, 10), BLACK);  // the hot spot is outline
  EXPECT_EQ(presented_colour(p, 11, 12), WHITE);  // fill
  EXPECT_EQ(presented_colour(p, 9, 10), CYAN);    // left of it
  EXPECT_TRUE(pointer_moved(p, true, 11, 10));
  EXPECT_TRUE(pointer_moved(p, false, 10, 10));
  take_changes(p, false, false, 10, 10);
  EXPECT_EQ(presented_colour(p, 10, 10), CYAN);
}

}  // namespace presenting
