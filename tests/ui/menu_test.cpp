// The menu bar and its pull-downs, driven the way the main loop drives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen.h"
#include "refusing_heap.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "ui/MENU4-1.h"
#include "ui/MOUSE.h"
#include "ui/clockbox.h"
#include "ui/textstyle.h"

namespace {

using ui_test::heap_refuses;
using ui_test::refusals;

struct menu_geometry {
  const char* name;
  int title_x;
  int left, width;
  int items;
};

const menu_geometry menus[4] = {
    {"file", 10, 5, 150, 5},
    {"run", 65, 55, 140, 2},
    {"help", 120, 110, 150, 2},
    {"exit", 175, 165, 140, 2},
};

const menu_geometry& geometry(int m) { return menus[m - 1]; }
int title_point(int m) { return geometry(m).title_x + 8; }
constexpr int BAR_Y = 23;
constexpr int DROPDOWN_TOP = 32;
int band_top(int k) { return DROPDOWN_TOP + 5 + 17 * (k - 1); }
int band_middle(int k) { return band_top(k) + 8; }
int item_point(int m) { return geometry(m).left + 40; }
int dropdown_bottom(int m) { return DROPDOWN_TOP + 17 * geometry(m).items + 10; }

// --- the program under test: a main loop with the menu calls and a
// dispatcher that only notes the pair it would act on.

int main_ctr;
std::string trace;   // every change of (flag, ctr), as "flag.ctr"
std::string chosen;  // the first pair seen with the left button down: what the main loop would run
std::vector<std::uint8_t> before;

void note_state() {
  static int last_flag = 0, last_ctr = 0;
  if (flag != last_flag || main_ctr != last_ctr) {
    last_flag = flag;
    last_ctr = main_ctr;
    trace += std::to_string(flag) + "." + std::to_string(main_ctr) + " ";
  }
  if (chosen.empty() && mptr.Button == 1 && flag != 0 && main_ctr != 0)
    chosen = std::to_string(flag) + "." + std::to_string(main_ctr);
}

// Stripes below the bar, so that whatever a drop-down leaves behind shows.
void striped_screen() {
  mptr = {0, 0, 320, 240, 0, 639, 0, 479};
  MousePos(&mptr);
  MouseDetect(&mptr);
  usual_text_style();
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, 639, 479);
  for (int i = 0; i < 400; i++) {
    setcolor(i % 16);
    line(i, 32, i + 200, 232);
  }
  initmenu();
  MouseShow();
  before.assign(screen::pixels(), screen::pixels() + screen::WIDTH * screen::HEIGHT);
}

void menu_loop() {
  striped_screen();
  for (;;) {
    showtime();
    MouseInfo(&mptr);
    flag = checkmenu(&mptr, flag);
    if (flag) draw(&flag, &mptr, &main_ctr);
    note_state();
  }
}

void menu_loop_without_heap() {
  heap_refuses = true;
  menu_loop();
}


// Pixels that differ in rows first to last, the clock's corner aside (it
// follows the virtual time). The title band and the menu bar are counted
// apart from the rest, so a failure tells a damaged title from a trace of a
// drop-down.
constexpr int BARS_LAST_ROW = 31;
constexpr const char* TITLE_DAMAGE =
    "the flattened title differs from the one drawn at first: its caption lost the pixels "
    "that the sunken box's edges (rows 16 and 30) were drawn over";
constexpr picture::area BARS{0, 0, screen::WIDTH - 1, BARS_LAST_ROW};
constexpr picture::area BELOW_BARS{0, BARS_LAST_ROW + 1, screen::WIDTH - 1, screen::HEIGHT - 1};
using picture::differing;

std::string report() {
  heap_refuses = false;
  std::vector<std::uint8_t> now(screen::pixels(), screen::pixels() + screen::WIDTH * screen::HEIGHT);
  return std::to_string(flag) + "." + std::to_string(main_ctr) + "|" + trace + "|" + chosen + "|" +
         std::to_string(differing(before, now, BARS)) + "|" + std::to_string(differing(before, now, BELOW_BARS)) + "|" +
         std::to_string(refusals);
}

struct result {
  std::string state, trace, chosen;
  int changed_bars, changed_below;
  int refusals;  // buffers the heap refused
  std::vector<scenario::tone> tones;
  std::vector<std::uint8_t> frame;
};

result run_menus(const scenario::script& s, void (*program)() = menu_loop) {
  scenario::outcome o = scenario::run(s, program, report);
  result r;
  std::string rep = o.report;
  std::vector<std::string> f;
  for (size_t from = 0;;) {
    size_t bar = rep.find('|', from);
    f.push_back(rep.substr(from, bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  f.resize(6, "-1");
  r.state = f[0];
  r.trace = f[1];
  r.chosen = f[2];
  r.changed_bars = std::stoi(f[3]);
  r.changed_below = std::stoi(f[4]);
  r.refusals = std::stoi(f[5]);
  r.tones = o.tones;
  r.frame = o.frame;
  return r;
}

// A press and its release that both fall between two polls, as a quick
// tap (or xdotool click) gives: the driver reports the press once.
void tap(scenario::script& s, int x, int y) { s.move(x, y).wait(10).press().release().wait(30); }

// Presses at (x, y) for a while, or taps there.
void press_at(scenario::script& s, int x, int y, bool quick) {
  if (quick)
    tap(s, x, y);
  else
    s.click(x, y).wait(30);
}

scenario::script open_menu(int m, bool quick = false) {
  scenario::script s;
  press_at(s, title_point(m), BAR_Y, quick);
  return s;
}

std::string pair(int f, int c) { return std::to_string(f) + "." + std::to_string(c); }

void expect_click_tones(const result& r, size_t n) {
  ASSERT_EQ(r.tones.size(), n);
  for (const scenario::tone& t : r.tones) {
    EXPECT_EQ(t.hz, 1850u);
    EXPECT_EQ(t.ms, 20u);
  }
}

// Colour of the band of item k, sampled left of its caption.
int band_colour(const result& r, int m, int k) {
  return r.frame[(band_top(k) + 8) * screen::WIDTH + geometry(m).left + 7];
}

TEST(MenuOpen, EachMenuLooksAsDrawnWithItsSecondItemHighlighted) {
  for (int m = 1; m <= 4; m++) {
    SCOPED_TRACE(geometry(m).name);
    scenario::script s = open_menu(m);
    s.move(item_point(m), band_middle(2)).wait(50);
    result r = run_menus(s);
    EXPECT_EQ(r.state, pair(m, 2));
    scenario::outcome o;
    o.frame = r.frame;
    EXPECT_EQ(scenario::compare_golden(o, std::string("menu_") + geometry(m).name), "");
  }
}

TEST(MenuOpen, TitleSunkAndDropDownRaised) {
  struct box {
    int left, right;
  };
  const box sunken[4] = {{5, 55}, {55, 110}, {110, 165}, {165, 220}};
  for (int m = 1; m <= 4; m++) {
    SCOPED_TRACE(geometry(m).name);
    result r = run_menus(open_menu(m));
    EXPECT_EQ(r.state, pair(m, 0));
    auto px = [&](int x, int y) { return r.frame[y * screen::WIDTH + x]; };
    const menu_geometry& g = geometry(m);
    int bottom = dropdown_bottom(m);
    EXPECT_EQ(px(sunken[m - 1].left, 20), BLACK);
    EXPECT_EQ(px(sunken[m - 1].left + 20, 16), BLACK);
    EXPECT_EQ(px(sunken[m - 1].right, 20), WHITE);
    EXPECT_EQ(px(sunken[m - 1].left + 20, 30), WHITE);
    EXPECT_EQ(px(g.left, DROPDOWN_TOP + 20), WHITE);
    EXPECT_EQ(px(g.left + 20, DROPDOWN_TOP), WHITE);
    EXPECT_EQ(px(g.left + g.width, DROPDOWN_TOP + 20), BLACK);
    EXPECT_EQ(px(g.left + 20, bottom), BLACK);
  }
}

void highlight_all_but(const result& r, int m, int k) {
  for (int i = 1; i <= geometry(m).items; i++) {
    SCOPED_TRACE("item " + std::to_string(i));
    EXPECT_EQ(band_colour(r, m, i), i == k ? BLUE : LIGHTGRAY);
  }
}

TEST(MenuTracking, HighlightFollowsThePointerWithOneClickPerNewItem) {
  struct tracking_case {
    const char* name;
    int menu;
    std::function<void(scenario::script&)> steps;
    const char* trace;
    size_t tones;
    int highlighted;
  };
  auto to = [](scenario::script& s, int x, int y) { s.move(x, y).wait(30); };
  const tracking_case cases[] = {
      {"down through every item and back up one", 1,
       [&](scenario::script& s) {
         to(s, item_point(1), band_middle(1));
         to(s, item_point(1) + 60, band_top(1) + 16);  // same band: no new click
         for (int k = 2; k <= 5; k++) to(s, item_point(1), band_middle(k));
         to(s, item_point(1), band_top(4));
       },
       "1.0 1.1 1.2 1.3 1.4 1.5 1.4 ", 6, 4},
      {"below the second item, where a third would be, nothing is", 2,
       [&](scenario::script& s) {
         to(s, item_point(2), band_middle(1));
         to(s, item_point(2), band_top(3));
         to(s, item_point(2), band_middle(3));
       },
       "2.0 2.1 ", 1, 1},
      {"leaving the items keeps the highlight", 3,
       [&](scenario::script& s) {
         to(s, item_point(3), band_middle(1));
         to(s, geometry(3).left + geometry(3).width - 2, band_middle(1));
         to(s, geometry(3).left + geometry(3).width + 30, band_middle(2));
         to(s, item_point(3), BAR_Y);
         to(s, item_point(3), dropdown_bottom(3) + 20);
         to(s, geometry(3).left - 3, band_middle(2));
       },
       "3.0 3.1 ", 1, 1},
      {"the five columns right of the drop-down still track", 4,
       [&](scenario::script& s) {
         to(s, item_point(4), band_middle(1));
         to(s, geometry(4).left + geometry(4).width + 5, band_middle(2));
         to(s, geometry(4).left + geometry(4).width + 6, band_middle(1));
       },
       "4.0 4.1 4.2 ", 2, 2},
      {"reopened, the menu starts again without a highlight", 1,
       [&](scenario::script& s) {
         to(s, item_point(1), band_middle(2));
         s.click(400, 300).wait(30);
         s.click(title_point(1), BAR_Y).wait(30);
         to(s, item_point(1), band_middle(2));
       },
       "1.0 1.2 0.0 1.0 1.2 ", 2, 2},
  };
  for (const tracking_case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::script s = open_menu(c.menu);
    c.steps(s);
    result r = run_menus(s);
    EXPECT_EQ(r.trace, c.trace);
    EXPECT_EQ(r.state, pair(c.menu, c.highlighted));
    expect_click_tones(r, c.tones);
    highlight_all_but(r, c.menu, c.highlighted);
  }
}

TEST(MenuSwitch, AnotherTitleReplacesTheOpenMenuWithoutATrace) {
  struct switch_case {
    int from, to;
  };
  // Neighbours share the edge column of their title boxes (x = 55, 110, 165).
  const switch_case cases[] = {{1, 2}, {1, 4}, {2, 1}, {3, 4}, {4, 3}, {4, 1}};
  for (const switch_case& c : cases) {
    for (bool quick : {false, true}) {
      SCOPED_TRACE(std::string(geometry(c.from).name) + " to " + geometry(c.to).name + (quick ? ", tapped" : ", held"));
      scenario::script s = open_menu(c.from, quick);
      s.move(item_point(c.from), band_middle(2)).wait(30);
      press_at(s, title_point(c.to), BAR_Y, quick);
      result switched = run_menus(s);
      result fresh = run_menus(open_menu(c.to));
      EXPECT_EQ(switched.state, pair(c.to, 0));
      EXPECT_EQ(fresh.state, pair(c.to, 0));
      EXPECT_EQ(differing(switched.frame, fresh.frame, BARS), 0) << TITLE_DAMAGE;
      EXPECT_EQ(differing(switched.frame, fresh.frame, BELOW_BARS), 0);
    }
  }
}

TEST(MenuClose, PressOutsideTheDropDownRestoresTheScreen) {
  struct close_case {
    const char* where;
    int menu;
    int x, y;
  };
  auto right_of = [](int m, int d) { return geometry(m).left + geometry(m).width + d; };
  const close_case cases[] = {
      {"below the last band, in the drop-down's bottom margin", 1, item_point(1), dropdown_bottom(1) - 4},
      {"far below", 2, item_point(2), 300},
      {"one pixel left of the drop-down", 1, geometry(1).left - 1, band_middle(1)},
      {"one pixel left of the drop-down", 3, geometry(3).left - 1, band_middle(2)},
      {"one pixel right of the drop-down", 2, right_of(2, 1), band_middle(1)},
      {"five pixels right, still inside the tracking columns", 4, right_of(4, 5), band_middle(2)},
      {"far away", 3, 600, 400},
  };
  for (const close_case& c : cases) {
    for (bool quick : {false, true}) {
      SCOPED_TRACE(std::string(geometry(c.menu).name) + ": " + c.where + (quick ? ", tapped" : ", held"));
      scenario::script s = open_menu(c.menu, quick);
      s.move(item_point(c.menu), band_middle(1)).wait(30);
      press_at(s, c.x, c.y, quick);
      result r = run_menus(s);
      EXPECT_EQ(r.state, "0.0");
      EXPECT_EQ(r.changed_bars, 0) << TITLE_DAMAGE;
      EXPECT_EQ(r.changed_below, 0);
    }
  }
}

TEST(MenuBarPress, OnlyTheFourPressZonesOpenAMenu) {
  struct bar_case {
    int x, y, opens;
  };
  const bar_case cases[] = {
      {0, BAR_Y, 0},   {4, BAR_Y, 0},   {5, BAR_Y, 1},   {54, BAR_Y, 1},  {55, BAR_Y, 0},
      {57, BAR_Y, 0},  {59, BAR_Y, 0},  {60, BAR_Y, 2},  {114, BAR_Y, 2}, {115, BAR_Y, 3},
      {169, BAR_Y, 3}, {170, BAR_Y, 4}, {224, BAR_Y, 4}, {225, BAR_Y, 0}, {500, BAR_Y, 0},
      {30, 15, 0},     {30, 16, 1},     {30, 31, 1},     {30, 32, 0},
  };
  for (const bar_case& c : cases) {
    SCOPED_TRACE("press at " + std::to_string(c.x) + "," + std::to_string(c.y));
    scenario::script s;
    s.click(c.x, c.y).wait(30);
    result r = run_menus(s);
    EXPECT_EQ(r.state, pair(c.opens, 0));
    EXPECT_EQ(r.changed_below == 0, c.opens == 0);  // nothing drawn unless a menu opened
    if (c.opens == 0) {
      EXPECT_EQ(r.changed_bars, 0);
    }
  }
}

TEST(MenuBarPress, ARightOrDoublePressOpensNothing) {
  for (int buttons : {2, 3, 4}) {
    SCOPED_TRACE("buttons " + std::to_string(buttons));
    scenario::script s;
    s.move(title_point(1), BAR_Y).wait(10).press(buttons).wait(30).release().wait(30);
    result r = run_menus(s);
    EXPECT_EQ(r.state, "0.0");
    EXPECT_EQ(r.changed_bars, 0);
    EXPECT_EQ(r.changed_below, 0);
  }
}

TEST(MenuOpenPress, PressesThatNeitherCloseNorChangeTheItem) {
  struct still_case {
    const char* where;
    int menu;
    int x, y;
    bool highlighted;
  };
  const still_case cases[] = {
      {"margin above the first item", 1, item_point(1), DROPDOWN_TOP + 2, true},
      {"margin above the first item", 2, item_point(2), DROPDOWN_TOP + 4, false},
      {"its own title", 1, title_point(1), BAR_Y, true},
      {"its own title", 4, title_point(4), BAR_Y, false},
      {"the gap between File and Run", 1, 57, BAR_Y, true},
      {"the gap between File and Run", 2, 57, BAR_Y, true},
      {"the bar right of the titles", 4, 230, BAR_Y, true},
      {"the bar right of the titles", 3, 240, BAR_Y, false},
      {"the title band", 3, item_point(3), 8, true},
  };
  for (const still_case& c : cases) {
    SCOPED_TRACE(std::string(geometry(c.menu).name) + ": " + c.where);
    scenario::script s = open_menu(c.menu);
    if (c.highlighted) s.move(item_point(c.menu), band_middle(1)).wait(30);
    scenario::script reference = s;
    s.click(c.x, c.y).wait(30);
    reference.move(c.x, c.y).wait(60);
    result pressed = run_menus(s);
    result unpressed = run_menus(reference);
    int item = c.highlighted ? 1 : 0;
    EXPECT_EQ(pressed.state, pair(c.menu, item));
    // With an item highlighted, the press is what makes the main loop run it.
    EXPECT_EQ(pressed.chosen, c.highlighted ? pair(c.menu, 1) : "");
    EXPECT_EQ(differing(pressed.frame, unpressed.frame), 0);
  }
}

TEST(MenuChoice, AnItemIsChosenInThePassThatSeesThePress) {
  struct choice_case {
    const char* how;
    std::function<void(scenario::script&)> steps;
    const char* chosen;
  };
  const choice_case cases[] = {
      {"press straight onto an item, pointer moved there in the same poll",
       [](scenario::script& s) {
         s.click(title_point(1), BAR_Y).wait(30);
         s.move(item_point(1), band_middle(3)).press().wait(30).release().wait(30);
       },
       "1.3"},
      {"press on the title, drag down onto an item",
       [](scenario::script& s) {
         s.move(title_point(2), BAR_Y).wait(10).press().wait(30);
         s.move(item_point(2), band_middle(1)).wait(30);
         s.move(item_point(2), band_middle(2)).wait(30).release().wait(30);
       },
       "2.1"},
      {"quick tap on an item, its menu opened by a held press",
       [](scenario::script& s) {
         s.click(title_point(1), BAR_Y).wait(30);
         s.move(item_point(1), band_middle(4)).wait(30);
         tap(s, item_point(1), band_middle(4));
       },
       "1.4"},
      {"quick tap on the title, then on an item not yet highlighted",
       [](scenario::script& s) {
         tap(s, title_point(3), BAR_Y);
         tap(s, item_point(3), band_middle(2));
       },
       "3.2"},
      {"quick taps: File, then Exit, then Exit's first item",
       [](scenario::script& s) {
         tap(s, title_point(1), BAR_Y);
         tap(s, title_point(4), BAR_Y);
         tap(s, item_point(4), band_middle(1));
       },
       "4.1"},
  };
  for (const choice_case& c : cases) {
    SCOPED_TRACE(c.how);
    scenario::script s;
    c.steps(s);
    result r = run_menus(s);
    EXPECT_EQ(r.chosen, c.chosen) << r.trace << " / " << r.state;
  }
}

TEST(MenuReserve, WithoutHeapTheMenusStillOpenSwitchAndClose) {
  scenario::script s = open_menu(1);
  s.move(item_point(1), band_middle(2)).wait(30);
  s.click(title_point(2), BAR_Y).wait(30);
  scenario::script closed = s;
  closed.click(400, 300).wait(30);

  result switched = run_menus(s, menu_loop_without_heap);
  result fresh = run_menus(open_menu(2));
  EXPECT_EQ(switched.refusals, 2);
  EXPECT_EQ(switched.state, pair(2, 0));
  EXPECT_EQ(differing(switched.frame, fresh.frame, BELOW_BARS), 0);

  result r = run_menus(closed, menu_loop_without_heap);
  EXPECT_EQ(r.refusals, 2);
  EXPECT_EQ(r.state, "0.0");
  EXPECT_EQ(r.changed_below, 0);
}

}  // namespace
