#include "ui/bevel.h"

#include "platform/graphics.h"

void bevel(int left, int top, int right, int bottom, bool raised, bottom_left corner) {
  setcolor(raised ? BLACK : WHITE);
  line(right, top, right, bottom);
  line(left, bottom, right, bottom);
  setcolor(raised ? WHITE : BLACK);
  line(left, top, left, corner == bottom_left::to_left_edge ? bottom : bottom - 1);
  line(left, top, right, top);
}
