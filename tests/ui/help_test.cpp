// The help page and the about box, opened as the Help menu's commands open
// them: after the press that chose the item, with the pointer hidden.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "ui/BUTTON.h"
#include "ui/MENU4-1.h"
#include "ui/MOUSE.h"
#include "ui/clockbox.h"
#include "ui/helpscreens.h"
#include "ui/textstyle.h"

namespace {

// Where the Help menu's items lie: the press that chose one is still in
// mptr when the screen opens.
constexpr int ABOUT_SIMULATOR_X = 140, ABOUT_SIMULATOR_Y = 45;
constexpr int ABOUT_DEVELOPERS_X = 140, ABOUT_DEVELOPERS_Y = 62;

using rect = picture::area;
constexpr rect HELP_WINDOW = {50, 50, 589, 421};
constexpr rect HELP_CLOSE = {573, 52, 586, 65};
constexpr rect ABOUT_WINDOW = {189, 122, 449, 339};
constexpr rect ABOUT_OK = {289, 307, 349, 324};
constexpr rect ABOUT_SAVED = {180, 122, 450, 340};  // what the About Developers command keeps

std::vector<std::uint8_t> before;
std::string keys_left;
bool returned;

void screen_behind() {
  mptr = {0, 0, 320, 240, 0, 639, 0, 479};
  MousePos(&mptr);
  MouseDetect(&mptr);
  // The keypads and the exit button exist before any of these screens opens.
  button::button_count = 98;
  usual_text_style();
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, 639, 479);
  for (int i = 0; i < 640; i += 3) {
    setcolor(i % 16);
    line(i, 32, 639 - i, 479);
  }
  initmenu();
  MouseShow();
  before.assign(screen::pixels(), screen::pixels() + screen::WIDTH * screen::HEIGHT);
  // The main loop runs a menu command when it sees the left button down.
  do MouseInfo(&mptr);
  while (mptr.Button != 1);
  MouseHide();
}

void after_close() {
  returned = true;
  while (kbhit()) keys_left += std::to_string(getch()) + " ";
}

void help_command() {
  screen_behind();
  display_help();
  after_close();
}

void about_command() {
  screen_behind();
  std::vector<unsigned char> saved(imagesize(ABOUT_SAVED.left, ABOUT_SAVED.top, ABOUT_SAVED.right, ABOUT_SAVED.bottom));
  getimage(ABOUT_SAVED.left, ABOUT_SAVED.top, ABOUT_SAVED.right, ABOUT_SAVED.bottom, saved.data());
  display_about();
  MouseHide();
  putimage(ABOUT_SAVED.left, ABOUT_SAVED.top, saved.data(), COPY_PUT);
  MouseShow();
  after_close();
}

// Whether the screen closed, the keys left waiting, the pixels changed in
// all and outside the help window (the clock's corner aside).
std::string report() {
  const picture::frame now = picture::snapshot();
  const int changed = picture::differing(before, now);
  const int changed_outside_help = changed - picture::differing(before, now, HELP_WINDOW);
  return std::string(returned ? "closed" : "open") + "|" + keys_left + "|" + std::to_string(changed) + "|" +
         std::to_string(changed_outside_help);
}

struct screen_kind {
  const char* name;
  void (*command)();
  int item_x, item_y;
  rect close;
};

const screen_kind screens[] = {
    {"help", help_command, ABOUT_SIMULATOR_X, ABOUT_SIMULATOR_Y, HELP_CLOSE},
    {"about", about_command, ABOUT_DEVELOPERS_X, ABOUT_DEVELOPERS_Y, ABOUT_OK},
};

int centre_x(const rect& r) { return (r.left + r.right) / 2; }
int centre_y(const rect& r) { return (r.top + r.bottom) / 2; }

scenario::script choose(const screen_kind& k) {
  scenario::script s;
  s.at_time(9, 5, 7).click(k.item_x, k.item_y).wait(50);
  return s;
}

std::vector<std::string> fields(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t bar; (bar = s.find('|', from)) != std::string::npos; from = bar + 1)
    out.push_back(s.substr(from, bar - from));
  out.push_back(s.substr(from));
  return out;
}

TEST(HelpScreens, DrawnAsTheyShouldLook) {
  const std::string goldens[] = {"help_simulator", "help_developers"};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(screens[i].name);
    scenario::script s = choose(screens[i]);
    s.wait(1200);  // the clock, drawn a second later, is part of the picture
    scenario::outcome o = scenario::run(s, screens[i].command, report);
    EXPECT_TRUE(o.stopped_by_script);
    EXPECT_EQ(scenario::compare_golden(o, goldens[i]), "");
  }
}

TEST(HelpScreens, OnlyTheirOwnButtonAndEscCloseThem) {
  struct close_case {
    const char* how;
    std::function<void(scenario::script&, const rect&, const rect&)> steps;
    bool closes;
  };
  const close_case cases[] = {
      {"a click on the button",
       [](scenario::script& s, const rect& b, const rect&) { s.click(centre_x(b), centre_y(b)); }, true},
      {"a click on the button's corner pixel",
       [](scenario::script& s, const rect& b, const rect&) { s.click(b.right, b.bottom); }, true},
      {"a press on the button released elsewhere",
       [](scenario::script& s, const rect& b, const rect&) {
         s.move(centre_x(b), centre_y(b)).wait(20).press().wait(20).move(320, 450).wait(20).release();
       },
       true},
      {"clicks in the window, on its title strip and outside it",
       [](scenario::script& s, const rect& b, const rect& w) {
         s.click(centre_x(w), centre_y(w)).wait(30);
         s.click(w.left + 5, w.top + 3).wait(30);
         s.click(b.left - 2, centre_y(b)).wait(30);
         s.click(b.right + 2, b.bottom + 2).wait(30);
         s.click(20, 460).wait(30);
       },
       false},
      {"a right-button press on the button",
       [](scenario::script& s, const rect& b, const rect&) {
         s.move(centre_x(b), centre_y(b)).wait(20).press(2).wait(20).release();
       },
       false},
      {"other keys", [](scenario::script& s, const rect&, const rect&) { s.key(KEY_ENTER).type("x").ext_key(SCAN_F9); },
       false},
      {"ESC after other keys",
       [](scenario::script& s, const rect&, const rect&) { s.key(KEY_ENTER).type("x").key(KEY_ESC); }, true},
  };
  const rect windows[] = {HELP_WINDOW, ABOUT_WINDOW};
  for (int i = 0; i < 2; i++)
    for (const close_case& c : cases) {
      SCOPED_TRACE(std::string(screens[i].name) + ": " + c.how);
      scenario::script s = choose(screens[i]);
      c.steps(s, screens[i].close, windows[i]);
      s.settle(300);
      scenario::outcome o = scenario::run(s, screens[i].command, report);
      EXPECT_EQ(fields(o.report)[0], c.closes ? "closed" : "open");
      EXPECT_EQ(o.stopped_by_script, !c.closes);
    }
}

// Keys typed while a window is up act neither then nor once it has gone.
TEST(HelpScreens, KeysTypedMeanwhileAreDropped) {
  for (const screen_kind& k : screens) {
    SCOPED_TRACE(k.name);
    scenario::script s = choose(k);
    s.type("a").ext_key(SCAN_F9).wait(30);
    s.click(centre_x(k.close), centre_y(k.close));
    scenario::outcome o = scenario::run(s, k.command, report);
    std::vector<std::string> f = fields(o.report);
    EXPECT_EQ(f[0], "closed");
    EXPECT_EQ(f[1], "");
  }
}

TEST(HelpScreens, HelpStaysInItsWindowAndTheAboutBoxInTheSavedArea) {
  for (const screen_kind& k : screens) {
    SCOPED_TRACE(k.name);
    scenario::script s = choose(k);
    s.click(centre_x(k.close), centre_y(k.close));
    std::vector<std::string> f = fields(scenario::run(s, k.command, report).report);
    ASSERT_EQ(f[0], "closed");
    if (k.command == help_command)
      EXPECT_EQ(f[3], "0");  // the caller redraws the whole screen
    else
      EXPECT_EQ(f[2], "0");  // put back from the saved rectangle: nothing left
  }
}

}  // namespace
