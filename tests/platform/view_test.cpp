// Where the picture sits in a window of any size, how the pointer maps back,
// and what part of the picture must be presented anew.
#include "platform/view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics.h"

TEST(View, ThePictureIsScaledByWholeNumbersAndCentred) {
  struct {
    int w, h;
    int scale, left, top;
  } cases[] = {
      // clang-format off
      {640, 480, 1, 0, 0},     {1280, 960, 2, 0, 0},  {1279, 960, 1, 319, 240},
      {1300, 1000, 2, 10, 20}, {2000, 960, 2, 360, 0}, {1920, 1440, 3, 0, 0},
      {600, 400, 1, 0, 0},  // smaller than the picture: its top-left part
      // clang-format on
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
