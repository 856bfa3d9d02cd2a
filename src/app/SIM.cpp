// Start screen: title bar, exit button and a few instruction buttons, until
// the whole shell takes this file's place.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"

button exitbut;
button demo[4];

namespace {

const char* const demo_captions[4] = {"MOV", "MVI", "LDA", "STA"};

constexpr unsigned click_hz = 1000, click_ms = 50;

void title_bar() {
  setfillstyle(SOLID_FILL, BLUE);
  bar(0, 0, getmaxx(), 15);
  setcolor(WHITE);
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(getmaxx() / 2, 5, "8085 Microprocessor Simulator");
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
}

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
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, 639, 479);
  title_bar();

  exitbut.caption = "X";
  exitbut.set(624, 1, 637, 14, button::button_count, LIGHTGRAY);
  exitbut.draw();
  demo_buttons();
  MouseShow();

  for (;;) {
    showtime();
    MouseInfo(&mptr);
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
      if (ans == SCAN_ALT_X) {
        closegraph();
        std::exit(1);
      }
    }
    if (exitbut.isclicked(&mptr)) break;
  }
  closegraph();
  return 0;
}
