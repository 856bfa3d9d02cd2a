#include "core/regpanel.h"

#include <initializer_list>

#include "core/screen_machine.h"
#include "platform/graphics.h"
#include "ui/MOUSE.h"
#include "ui/bevel.h"
#include "ui/textstyle.h"

namespace {
constexpr int COLUMN = 25;                      // width of one value column
constexpr int VALUE_Y = REGISTER_PANEL_Y + 24;  // centre line of the value row
constexpr char BLANK[] = "\xDB\xDB\xDB";        // solid blocks over the previous value
}  // namespace

void showregs() {
  const int x = REGISTER_PANEL_X, y = REGISTER_PANEL_Y;
  const int x2 = x + 200, y2 = y + 32;
  static const char* const labels[] = {"Flag", "Acc", "B", "C", "D", "E", "H", "L"};

  MouseHide();
  setfillstyle(SOLID_FILL, BLUE);
  bar(x, y - 18, x2, y);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x, y, x2, y2);
  setcolor(BLACK);
  for (int i = 1; i <= 7; i++) line(x + COLUMN * i, y, x + COLUMN * i, y2);
  line(x, y + 16, x2, y + 16);
  bevel(x, y - 18, x2, y2, true);
  setcolor(WHITE);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy((x + x2) / 2, y - 11, "Registers");
  setcolor(BLACK);
  for (int i = 0; i < 8; i++) outtextxy(x + 12 + COLUMN * i, y + 8, labels[i]);
  MouseShow();
}

void display(int regvalue, int* x) {
  static const char digits[] = "0123456789ABCDEF";
  const char disp[3] = {digits[(regvalue >> 4) & 0xF], digits[regvalue & 0xF], '\0'};

  MouseHide();
  usual_text_style();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(LIGHTGRAY);
  outtextxy(REGISTER_PANEL_X + *x, VALUE_Y, BLANK);
  setcolor(BLACK);
  outtextxy(REGISTER_PANEL_X + *x, VALUE_Y, disp);
  MouseShow();
  *x += COLUMN;
}

void displayregs() {
  int x = 12;
  display(FLAGS, &x);
  for (const std::uint8_t* r : {&A, &B, &C, &D, &E, &H, &L}) display(*r, &x);
}
