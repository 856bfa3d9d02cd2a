// Shapes, clipping, saved images and the text log of the drawing layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/side.h"

namespace {

constexpr int W = screen::WIDTH;
constexpr int H = screen::HEIGHT;

void start() {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

bool on_screen(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }

std::vector<std::uint8_t> snapshot() { return {screen::pixels(), screen::pixels() + W * H}; }

void fill_random(std::mt19937& rng) {
  for (int i = 0; i < W * H; ++i) screen::pixels()[i] = static_cast<std::uint8_t>(rng() % 16);
}

using pixel_set = std::set<std::pair<int, int>>;

pixel_set pixels_of(int color) {
  pixel_set lit;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (screen::pixel(x, y) == color) lit.insert({x, y});
  return lit;
}

struct rect_case {
  const char* name;
  int left, top, right, bottom;
};

// Inclusive corners, either order, and clipping at every edge.
const rect_case rect_cases[] = {
    {"single pixel", 5, 5, 5, 5},
    {"plain", 10, 20, 30, 40},
    {"reversed", 30, 40, 10, 20},
    {"reversed x only", 30, 20, 10, 40},
    {"one row", 100, 7, 200, 7},
    {"screen corners", 0, 0, W - 1, H - 1},
    {"past left", -5, 10, 3, 12},
    {"past top", 10, -7, 12, 2},
    {"past right", 630, 10, 700, 12},
    {"past bottom", 10, 470, 12, 900},
    {"past every edge", -100, -100, 1000, 1000},
    {"across the screen", -10, 100, 700, 200},
    {"off left", -10, 0, -1, 5},
    {"off right", W, 0, W + 20, 5},
    {"off top", 0, -30, 5, -1},
    {"off bottom", 0, H, 5, H + 3},
};

TEST(GraphicsShapes, BarFillsExactlyTheClippedBox) {
  for (const rect_case& c : rect_cases) {
    SCOPED_TRACE(c.name);
    start();
    setfillstyle(SOLID_FILL, YELLOW);
    bar(c.left, c.top, c.right, c.bottom);
    int l = std::min(c.left, c.right), r = std::max(c.left, c.right);
    int t = std::min(c.top, c.bottom), b = std::max(c.top, c.bottom);
    pixel_set expected;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x)
        if (on_screen(x, y)) expected.insert({x, y});
    EXPECT_EQ(pixels_of(YELLOW), expected);
  }
}

TEST(GraphicsShapes, RectangleDrawsTheClippedOutline) {
  for (const rect_case& c : rect_cases) {
    SCOPED_TRACE(c.name);
    start();
    setcolor(LIGHTRED);
    rectangle(c.left, c.top, c.right, c.bottom);
    int l = std::min(c.left, c.right), r = std::max(c.left, c.right);
    int t = std::min(c.top, c.bottom), b = std::max(c.top, c.bottom);
    pixel_set expected;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x)
        if (on_screen(x, y) && (x == l || x == r || y == t || y == b)) expected.insert({x, y});
    EXPECT_EQ(pixels_of(LIGHTRED), expected);
  }
}

TEST(GraphicsShapes, EmptyFillPaintsBackground) {
  start();
  setfillstyle(SOLID_FILL, WHITE);
  bar(0, 0, 20, 20);
  setfillstyle(EMPTY_FILL, WHITE);
  bar(5, 5, 9, 9);
  EXPECT_EQ(screen::pixel(5, 5), BLACK);
  EXPECT_EQ(screen::pixel(9, 9), BLACK);
  EXPECT_EQ(screen::pixel(10, 10), WHITE);
}

struct line_case {
  int x1, y1, x2, y2;
};

const line_case visible_lines[] = {
    {10, 10, 10, 10}, {10, 10, 50, 10}, {50, 10, 10, 10},     {10, 10, 10, 60},     {10, 60, 10, 10},
    {10, 10, 50, 50}, {50, 50, 10, 10}, {10, 10, 50, 23},     {50, 23, 10, 10},     {10, 10, 23, 50},
    {23, 50, 10, 10}, {10, 50, 50, 10}, {0, 0, W - 1, H - 1}, {W - 1, 0, 0, H - 1}, {3, 400, 600, 401},
};

// Bresenham: both ends, one pixel for every step along the longer axis, each
// within half a pixel of the true line.
TEST(GraphicsShapes, LineIsBresenhamWithBothEnds) {
  for (const line_case& c : visible_lines) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    start();
    setcolor(GREEN);
    line(c.x1, c.y1, c.x2, c.y2);
    pixel_set lit = pixels_of(GREEN);
    EXPECT_TRUE(lit.count({c.x1, c.y1}));
    EXPECT_TRUE(lit.count({c.x2, c.y2}));
    int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    bool x_major = std::abs(dx) >= std::abs(dy);
    EXPECT_EQ(lit.size(), static_cast<std::size_t>(std::max(std::abs(dx), std::abs(dy)) + 1));
    std::set<int> majors;
    for (auto [x, y] : lit) {
      majors.insert(x_major ? x : y);
      double off = x_major ? (dx ? c.y1 + static_cast<double>(x - c.x1) * dy / dx - y : 0)
                           : c.x1 + static_cast<double>(y - c.y1) * dx / dy - x;
      EXPECT_LE(std::abs(off), 0.5) << x << "," << y;
    }
    EXPECT_EQ(majors.size(), lit.size());
  }
}

const line_case clipped_lines[] = {
    {-20, 5, 40, 25},   {5, -30, 25, 40},     {600, 100, 700, 130}, {100, 450, 130, 560},
    {-50, -50, 50, 50}, {-10, 240, 300, 240}, {320, -10, 320, 200}, {-100, 300, -1, 200},
    {640, 0, 700, 479}, {0, -1, 300, -60},    {-5, 485, 400, 470},  {-30, 20, 20, -30},
};

// Clipping keeps exactly the on-screen part of the line that would be drawn
// on a larger screen; a line is the same wherever it is drawn.
TEST(GraphicsShapes, ClippedLineIsTheVisiblePartOfTheWholeLine) {
  constexpr int shift = 200;
  for (const line_case& c : clipped_lines) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    start();
    setcolor(CYAN);
    int ox = std::min({c.x1, c.x2}) < 0 ? shift : std::max(c.x1, c.x2) >= W ? -shift : 0;
    int oy = std::min({c.y1, c.y2}) < 0 ? shift : std::max(c.y1, c.y2) >= H ? -shift : 0;
    line(c.x1 + ox, c.y1 + oy, c.x2 + ox, c.y2 + oy);
    pixel_set expected;
    for (auto [x, y] : pixels_of(CYAN))
      if (on_screen(x - ox, y - oy)) expected.insert({x - ox, y - oy});
    start();
    setcolor(CYAN);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(pixels_of(CYAN), expected);
  }
}

TEST(GraphicsShapes, EveryDrawingCallRaisesDirty) {
  std::vector<std::uint8_t> image(imagesize(0, 0, 9, 9));
  getimage(0, 0, 9, 9, image.data());
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"bar", [] { bar(1, 1, 5, 5); }},
      {"line", [] { line(1, 1, 5, 5); }},
      {"rectangle", [] { rectangle(1, 1, 5, 5); }},
      {"outtextxy", [] { outtextxy(1, 1, "A"); }},
      {"putimage", [&] { putimage(20, 20, image.data(), COPY_PUT); }},
      {"off-screen bar", [] { bar(-9, -9, -5, -5); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    start();
    screen::dirty = false;
    call();
    EXPECT_TRUE(screen::dirty);
  }
}

TEST(GraphicsShapes, StartsOnABlankScreenThatAlwaysExists) {
  std::memset(screen::pixels(), WHITE, W * H);
  setcolor(RED);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_GT(driver, 0);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getcolor(), WHITE);
  EXPECT_EQ(pixels_of(BLACK).size(), static_cast<std::size_t>(W * H));
}

// A saved rectangle comes back exactly where it is put, and the buffer that
// imagesize asks for is all getimage writes.
TEST(GraphicsImage, GetAndPutRoundTripRandomRectangles) {
  std::mt19937 rng(8085);
  auto coord = [&](int limit) { return static_cast<int>(rng() % (limit + 200)) - 100; };
  constexpr std::uint8_t guard = 0xA5;
  for (int round = 0; round < 60; ++round) {
    int l = coord(W), t = coord(H), r = coord(W), b = coord(H);
    SCOPED_TRACE(::testing::Message() << l << "," << t << " - " << r << "," << b);
    int left = std::min(l, r), top = std::min(t, b), right = std::max(l, r), bottom = std::max(t, b);
    fill_random(rng);
    std::vector<std::uint8_t> saved = snapshot();
    unsigned size = imagesize(l, t, r, b);
    ASSERT_EQ(size, imagesize(r, b, l, t));
    ASSERT_GE(size, static_cast<unsigned>((right - left + 1) * (bottom - top + 1)));
    std::vector<std::uint8_t> image(size + 64, guard);
    getimage(l, t, r, b, image.data());
    EXPECT_TRUE(std::all_of(image.begin() + size, image.end(), [](std::uint8_t v) { return v == guard; }));

    fill_random(rng);
    std::vector<std::uint8_t> before = snapshot();
    putimage(left, top, image.data(), COPY_PUT);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool inside = x >= left && x <= right && y >= top && y <= bottom;
        ASSERT_EQ(screen::pixel(x, y), (inside ? saved : before)[y * W + x]) << x << "," << y;
      }

    // Put somewhere else, the copy keeps its pixels; parts that were off the
    // screen come back black.
    int dx = coord(W), dy = coord(H);
    fill_random(rng);
    before = snapshot();
    putimage(dx, dy, image.data(), COPY_PUT);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int sx = x - dx + left, sy = y - dy + top;
        bool inside = sx >= left && sx <= right && sy >= top && sy <= bottom;
        int want = !inside ? before[y * W + x] : on_screen(sx, sy) ? saved[sy * W + sx] : std::uint8_t{BLACK};
        ASSERT_EQ(screen::pixel(x, y), want) << x << "," << y;
      }
  }
}

TEST(GraphicsText, NotedBoxIsTheTextBox) {
  start();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  outtextxy(100, 50, "Hello");
  const screen::drawn_text* t = screen::find_text("Hello");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->left, 100);
  EXPECT_EQ(t->top, 50);
  EXPECT_EQ(t->right, 100 + textwidth("Hello") - 1);
  EXPECT_EQ(t->bottom, 50 + textheight("Hello") - 1);
}

TEST(GraphicsText, FindTextTakesTheLatestDrawInsideTheArea) {
  start();
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(100, 100, "OK");
  outtextxy(300, 200, "OK");
  outtextxy(300, 300, "Cancel");

  const screen::drawn_text* latest = screen::find_text("OK");
  ASSERT_NE(latest, nullptr);
  EXPECT_LE(latest->left, 300);
  EXPECT_GE(latest->right, 300);
  EXPECT_LE(latest->top, 200);
  EXPECT_GE(latest->bottom, 200);

  const screen::drawn_text* first = screen::find_text("OK", 80, 90, 120, 110);
  ASSERT_NE(first, nullptr);
  EXPECT_LE(first->left, 100);
  EXPECT_GE(first->right, 100);

  EXPECT_EQ(screen::find_text("OK", 96, 90, 120, 110), nullptr) << "box only partly inside";
  EXPECT_EQ(screen::find_text("Cance"), nullptr) << "only the whole text matches";
  EXPECT_EQ(screen::find_text("Cancel", 0, 0, 639, 250), nullptr);
  EXPECT_NE(screen::find_text("Cancel"), nullptr);
}

TEST(GraphicsText, LongTextsCanBeFound) {
  start();
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  const char* line = "   The software is designed to execute Intel 8085 assembly programs.";
  outtextxy(60, 90, line);
  EXPECT_NE(screen::find_text(line), nullptr);
}

TEST(GraphicsText, OldDrawsGiveWayToNewOnes) {
  start();
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  outtextxy(0, 0, "first");
  for (int i = 0; i < 20000; ++i) outtextxy(i % 600, 100, "filler");
  outtextxy(0, 0, "last");
  EXPECT_EQ(screen::find_text("first"), nullptr);
  EXPECT_NE(screen::find_text("last"), nullptr);
  EXPECT_NE(screen::find_text("filler"), nullptr);
}

}  // namespace

// The picture beside the screen takes the same calls; neither picture, nor
// the screen's colours and text style, feel the other's drawing.
TEST(GraphicsBeside, DrawsOnItsOwnPictureWithItsOwnState) {
  start();
  setcolor(YELLOW);
  setfillstyle(SOLID_FILL, GREEN);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  const std::vector<std::uint8_t> screen_before = snapshot();
  {
    drawing_beside beside;
    start();
    EXPECT_EQ(getmaxx(), side::WIDTH - 1);
    setfillstyle(SOLID_FILL, RED);
    bar(side::WIDTH - 5, 10, side::WIDTH + 100, 20);  // clipped at its own right edge
    setcolor(BLUE);
    outtextxy(2, 2, "Beside");
    {
      drawing_beside nested;  // already beside: stays beside after it
    }
    line(0, 30, 5, 30);
  }
  EXPECT_EQ(snapshot(), screen_before);
  EXPECT_EQ(getmaxx(), W - 1);
  EXPECT_EQ(getcolor(), YELLOW);
  EXPECT_EQ(side::pixel(side::WIDTH - 1, 15), RED);
  EXPECT_EQ(side::pixel(side::WIDTH - 6, 15), BLACK);
  EXPECT_EQ(side::pixel(5, 30), BLUE);
  EXPECT_NE(side::find_text("Beside"), nullptr);
  EXPECT_EQ(screen::find_text("Beside"), nullptr);
  bar(0, 0, 0, 0);
  EXPECT_EQ(screen::pixel(0, 0), GREEN);
}
