// The Coding Sheet's listing: the ruled table and the window of 20 rows
// that always holds the highlighted entry.
#include <cstdio>
#include <iterator>

#include "platform/graphics.h"
#include "sheets/codesheet.h"
#include "ui/MOUSE.h"

namespace {

// Column separators and where each column's text starts, relative to x.
constexpr int SEPARATORS[] = {32, 70, 120};
constexpr column_head HEADS[] = {{16, "Addr"}, {51, "Mnemo"}, {95, "Operand"}, {135, "Opcd"}};
constexpr int ADDR_DX = 5, MNEMO_DX = 37, OPERAND_DX = 77, OPCD_DX = 130;

}  // namespace

void codesheet::showsheet() { drawframe(SEPARATORS, std::size(SEPARATORS), HEADS, std::size(HEADS)); }

void codesheet::clear() {
  MouseHide();
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x + 1, y + SHEET_ROW_HEIGHT + 1, x + width - 1, y + SHEET_BODY_HEIGHT - 1);
  setcolor(BLACK);
  for (int s : SEPARATORS) line(x + s, y, x + s, y + SHEET_BODY_HEIGHT);
  for (int i = 2; i <= SHEET_ROWS; ++i) line(x + 1, y + SHEET_ROW_HEIGHT * i, x + width, y + SHEET_ROW_HEIGHT * i);
  MouseShow();
}

void codesheet::showcode() {
  MouseHide();
  settextjustify(LEFT_TEXT, CENTER_TEXT);

  // The row to hold in the window is the one behind `before`, numbered
  // `before_no`; a step outside the listing leaves the window alone.
  opcode_list* before = curr;
  int before_no = currno;
  if (step_.on) {
    before = step_.entry ? step_.entry->prev : showstart;
    before_no = step_.entry ? step_.ordinal - 1 : showstartno;
  }
  if (before_no < showstartno) {
    showstart = before;
    showstartno = before_no;
  }
  while (before_no - showstartno >= SHEET_ROWS - 1) scrolldown();
  if (showstartno == 0) showstartno = 1;

  const opcode_list* highlighted = step_.on ? step_.entry : curr->next;
  // The head is the only origin marker: addresses follow the ordinal.
  unsigned address = static_cast<unsigned>(head->opcd + showstartno - 1);
  int row = 0;
  for (const opcode_list* n = showstart; n && row < SHEET_ROWS; n = n->next) {
    if (is_origin(n)) continue;
    const int ty = y + sheet_row_centre(row);
    char text[9];
    setcolor(n == highlighted ? WHITE : BLACK);
    if (n->opcd != OPCD_PENDING) {
      std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(n->opcd));
      outtextxy(x + OPCD_DX, ty, text);
    }
    outtextxy(x + MNEMO_DX, ty, n->mnemonic);
    outtextxy(x + OPERAND_DX, ty, n->operand);
    std::snprintf(text, sizeof text, "%X", address++ & 0xFFFF);
    outtextxy(x + ADDR_DX, ty, text);
    ++row;
  }
  MouseShow();
}
