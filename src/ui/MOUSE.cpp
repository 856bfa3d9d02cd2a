#include "ui/MOUSE.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/mousedrv.h"
#include "ui/bevel.h"
#include "ui/clockbox.h"
#include "ui/textstyle.h"

mousedata mptr;

namespace {

mouse_regs call_driver(int function, int cx = 0, int dx = 0) {
  mouse_regs r{function, 0, cx, dx};
  mouse_int33(&r);
  return r;
}

}  // namespace

int MouseDetect(mousedata* m) {
  m->Flag = static_cast<std::int16_t>(call_driver(MOUSE_RESET).ax);
  if (m->Flag == 0) return 0;
  MouseHLimit(m);
  MouseVLimit(m);
  MousePos(m);
  return 1;
}

void MouseShow() { call_driver(MOUSE_SHOW); }

void MouseHide() { call_driver(MOUSE_HIDE); }

void MouseInfo(mousedata* m) {
  mouse_regs r = call_driver(MOUSE_STATUS);
  m->Button = static_cast<std::int16_t>(r.bx);
  m->X = static_cast<std::int16_t>(r.cx);
  m->Y = static_cast<std::int16_t>(r.dx);
}

void MousePos(mousedata* m) { call_driver(MOUSE_SET_POSITION, m->X, m->Y); }

void MouseHLimit(mousedata* m) { call_driver(MOUSE_H_RANGE, m->MinX, m->MaxX); }

void MouseVLimit(mousedata* m) { call_driver(MOUSE_V_RANGE, m->MinY, m->MaxY); }

void showtime() {
  time_of_day t;
  gettime(&t);
  showtime(t);
}

void showtime(const time_of_day& t) {
  static int sec = 0;
  // Only the seconds are compared: an idle pass costs one clock read.
  if (t.ti_sec == sec) return;
  sec = t.ti_sec;

  bevel(clock_box::LEFT, clock_box::TOP, clock_box::RIGHT, clock_box::BOTTOM, true, bottom_left::to_bottom_edge);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(clock_box::LEFT + 1, clock_box::TOP + 1, clock_box::RIGHT - 1, clock_box::BOTTOM - 1);

  char text[9];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{t.ti_hour} % 100, unsigned{t.ti_min} % 100,
                unsigned{t.ti_sec} % 100);
  setcolor(BLACK);
  bitmap_text_style();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(clock_box::TEXT_X, clock_box::TEXT_Y, text);
  usual_text_style();
}
