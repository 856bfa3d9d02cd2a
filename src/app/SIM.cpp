// Start screen: title band and menu bar, register panel, exit button and a
// few instruction buttons, until the whole shell takes this file's place.
// Of the menu commands only the Help screens and Quit work yet.
#include <cstdio>
#include <cstdlib>

#include "core/regpanel.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "ui/BUTTON.h"
#include "ui/MENU4-1.h"
#include "ui/MOUSE.h"
#include "ui/helpscreens.h"

button exitbut;
button demo[4];

namespace {

const char* const demo_captions[4] = {"MOV", "MVI", "LDA", "STA"};

constexpr unsigned click_hz = 1000, click_ms = 50;

enum { MENU_HELP = 3, MENU_EXIT = 4 };
enum { ITEM_ABOUT_SIMULATOR = 1, ITEM_ABOUT_DEVELOPERS = 2, ITEM_QUIT = 2 };

// The first row of the instruction keypad; the last one is shown disabled.
void demo_buttons() {
  for (int i = 0; i < 4; ++i) {
    const int left = 340 + 40 * i, top = 100;
    demo[i].caption = demo_captions[i];
    demo[i].set(left, top, left + 32, top + 14, i + 1, LIGHTGRAY);
    demo[i].draw();
  }
  setcolor(WHITE);
  demo[3].disable_button(LIGHTGRAY);
}

void draw_screen() {
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, 639, 479);
  initmenu();
  showregs(15, 442);
  exitbut.caption = "X";
  exitbut.set(624, 1, 637, 14, button::button_count, LIGHTGRAY);
  exitbut.draw();
  demo_buttons();
}

// The help page covers most of the screen, so the screen is drawn anew.
void about_simulator() {
  MouseHide();
  display_help();
  MouseHide();
  draw_screen();
  MouseShow();
}

// The about box is small: what it covers is saved and put back.
void about_developers() {
  constexpr int left = 180, top = 122, right = 450, bottom = 340;
  MouseHide();
  void* under = std::malloc(imagesize(left, top, right, bottom));
  if (under) getimage(left, top, right, bottom, under);
  display_about();
  MouseHide();
  if (under) {
    putimage(left, top, under, COPY_PUT);
    std::free(under);
  } else {
    draw_screen();
  }
  MouseShow();
}

void quit() {
  closegraph();
  std::exit(1);
}

// The command of item ctr of the open menu, once the left button is down.
void run_command(int* ctr) {
  const int menu_number = flag, item = *ctr;
  const bool about_sim = menu_number == MENU_HELP && item == ITEM_ABOUT_SIMULATOR;
  const bool about_dev = menu_number == MENU_HELP && item == ITEM_ABOUT_DEVELOPERS;
  if (menu_number == MENU_EXIT && item == ITEM_QUIT) quit();
  if (!about_sim && !about_dev) return;
  m1[menu_number - 1].menuhide(&flag, ctr);
  if (about_sim) about_simulator();
  if (about_dev) about_developers();
}

}  // namespace

int main() {
  mptr.Flag = 0;
  mptr.X = 320;
  mptr.Y = 240;
  mptr.MinX = 0;
  mptr.MaxX = 639;
  mptr.MinY = 0;
  mptr.MaxY = 479;
  MousePos(&mptr);
  if (!MouseDetect(&mptr)) {
    std::fputs("Mouse driver not loaded.", stdout);
    return 1;
  }

  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  draw_screen();
  MouseShow();

  int ctr = 0;
  for (;;) {
    showtime();
    MouseInfo(&mptr);
    flag = checkmenu(&mptr, flag);
    if (flag) draw(&flag, &mptr, &ctr);
    if (mptr.Button == 1 && flag && ctr) run_command(&ctr);
    for (button& b : demo) {
      if (b.isclicked(&mptr)) {
        sound(click_hz);
        delay(click_ms);
        nosound();
      }
    }
    if (kbhit()) {
      int ans = getch();
      if (ans == 0) ans = getch();
      // Alt-X, or the plain character with its code.
      if (ans == SCAN_ALT_X) quit();
    }
    if (exitbut.isclicked(&mptr)) break;
  }
  closegraph();
  return 0;
}
