#include "sheets/sheet.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "ui/bevel.h"
#include "ui/MENU4-1.h"
#include "ui/MOUSE.h"

namespace {

constexpr int TITLE_TEXT_DX = 5, TITLE_TEXT_DY = 15, FILE_NAME_DX = 90;

}  // namespace

void sheet::status(int mode) {
  const int bar_colour = mode ? BLUE : DARKGRAY, text_colour = mode ? WHITE : LIGHTGRAY;
  MouseHide();
  setfillstyle(SOLID_FILL, bar_colour);
  bar(x + 1, y - SHEET_TITLE_HEIGHT + 1, x + width - 1, y - 1);
  setcolor(text_colour);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  if (width == CODING_SHEET_WIDTH) {
    outtextxy(x + TITLE_TEXT_DX, y - TITLE_TEXT_DY, "Coding Sheet : ");
    char shown[sizeof file_name];
    std::snprintf(shown, sizeof shown, "%.*s", static_cast<int>(std::strcspn(file_name, ".")), file_name);
    outtextxy(x + FILE_NAME_DX, y - TITLE_TEXT_DY, shown);
  } else {
    outtextxy(x + TITLE_TEXT_DX, y - TITLE_TEXT_DY, "Data Sheet");
  }
  MouseShow();
}

bool sheet::holds(int px, int py) const {
  return x < px && px < x + width && y - SHEET_TITLE_HEIGHT < py && py < y + SHEET_BODY_HEIGHT;
}

int sheet::clicked() {
  if (flag != 0) return 0;
  return mptr.Button == 1 && holds(mptr.X, mptr.Y) ? 1 : 0;
}

void sheet::drawframe(const int* separators, int separator_count, const column_head* heads, int head_count) const {
  const int bottom = y + SHEET_BODY_HEIGHT, right = x + width, top = y - SHEET_TITLE_HEIGHT;
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x, y, right, bottom);

  setcolor(BLACK);
  for (int i = 0; i < separator_count; ++i) line(x + separators[i], y, x + separators[i], bottom);
  for (int i = 1; i <= SHEET_ROWS; ++i) line(x, y + SHEET_ROW_HEIGHT * i, right, y + SHEET_ROW_HEIGHT * i);
  // After the rules, so that the light left edge runs unbroken.
  bevel(x, top, right, bottom, true);

  setcolor(BLACK);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  for (int i = 0; i < head_count; ++i) outtextxy(x + heads[i].centre, y + SHEET_ROW_HEIGHT / 2, heads[i].text);
}
