#include "labbench/panel.h"

#include "platform/graphics.h"
#include "ui/bevel.h"
#include "ui/textstyle.h"

namespace panel {

void title_box(const box& at, const char* title) {
  setfillstyle(SOLID_FILL, BLUE);
  bar(at.left, at.top, at.right, at.top + STRIP);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(at.left, at.top + STRIP, at.right, at.bottom);
  bevel(at.left, at.top, at.right, at.bottom, true);
  text(at.left + 6, at.top + STRIP / 2, WHITE, title);
}

void text(int x, int y, int colour, int justify, const char* s) {
  setcolor(colour);
  usual_text_style();
  settextjustify(justify, CENTER_TEXT);
  outtextxy(x, y, s);
}

void text(int x, int y, int colour, const char* s) { text(x, y, colour, LEFT_TEXT, s); }

}  // namespace panel
