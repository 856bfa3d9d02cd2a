#include "sheets/datasheet.h"

#include <cstdio>
#include <iterator>

#include "core/screen_machine.h"
#include "platform/graphics.h"
#include "platform/speaker.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"

int datasheet::y1 = 0;

const char* const DATA_MORE = "more";

namespace {

constexpr int DATA_SHEET_X = 200, DATA_SHEET_Y = 80, DATA_SHEET_WIDTH = 62;
constexpr int SEPARATORS[] = {35};
constexpr column_head HEADS[] = {{16, "Addr"}, {48, "Data"}};
// Where the listing writes (left-justified) and where entry digits go
// (centred), relative to x.
constexpr int ADDR_DX = 7, DATA_DX = 44;
constexpr int ENTRY_FIRST_DX = 7;
constexpr int ENTRY_ADDR_DX[3] = {14, 21, 28};
constexpr int ENTRY_DATA_DX[2] = {45, 52};

// Waits for the press in mptr to end; one already seen released is over,
// so no poll takes a later tap from the driver's latch.
void wait_release() {
  while (mptr.Button != 0) {
    showtime();
    MouseInfo(&mptr);
  }
}

int rows_written(int top) { return (datasheet::y1 - top) / SHEET_ROW_HEIGHT; }

// The row at y1 blank, its column rule drawn again. The caller hides the
// pointer.
void blank_row(int x, int width) {
  const int top = datasheet::y1 + SHEET_ROW_HEIGHT;
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x + 1, top + 1, x + width - 1, top + SHEET_ROW_HEIGHT - 1);
  setcolor(BLACK);
  line(x + SEPARATORS[0], top, x + SEPARATORS[0], top + SHEET_ROW_HEIGHT);
}

}  // namespace

datasheet::datasheet() : datacount(0) {
  x = DATA_SHEET_X;
  y = DATA_SHEET_Y;
  width = DATA_SHEET_WIDTH;
  file_name[0] = '\0';
  y1 = y;
}

void datasheet::showsheet() { drawframe(SEPARATORS, std::size(SEPARATORS), HEADS, std::size(HEADS)); }

void datasheet::showdata() {
  MouseHide();
  y1 = y;
  showsheet();
  setcolor(BLACK);
  settextjustify(LEFT_TEXT, CENTER_TEXT);

  int shown = 0, nonzero = 0;
  for (unsigned a = DATA_START; a <= DATA_END; ++a) nonzero += mem[a - MEM_BASE] != 0;
  const int listed = nonzero > SHEET_ROWS ? SHEET_ROWS - 1 : nonzero;
  for (unsigned a = DATA_START; a <= DATA_END && shown < listed; ++a) {
    const unsigned char b = mem[a - MEM_BASE];
    if (b == 0) continue;
    char text[5];
    std::snprintf(text, sizeof text, "%04X", a);
    outtextxy(x + ADDR_DX, y1 + sheet_row_centre(0), text);
    std::snprintf(text, sizeof text, "%02X", b);
    outtextxy(x + DATA_DX, y1 + sheet_row_centre(0), text);
    y1 += SHEET_ROW_HEIGHT;
    ++shown;
  }
  if (listed < nonzero) {
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(x + width / 2, y1 + sheet_row_centre(0), DATA_MORE);
    y1 += SHEET_ROW_HEIGHT;
  }
  MouseShow();
}

bool datasheet::getdata(std::span<button> digits) {
  if (datacount >= DATA_ENTRY_LIMIT) {
    // Whether the press is still held is asked before the beep: a tap
    // during the beep then stays in the latch for the caller.
    MouseInfo(&mptr);
    beep(DATA_REFUSED_HZ, DATA_REFUSED_MS);
    wait_release();
    return true;
  }
  ++datacount;

  if (rows_written(y) >= SHEET_ROWS) showdata();
  MouseHide();
  if (rows_written(y) >= SHEET_ROWS) {
    y1 = y + SHEET_ROW_HEIGHT * (SHEET_ROWS - 1);
    blank_row(x, width);
  }
  const int row_y = y1 + sheet_row_centre(0);
  setcolor(BLACK);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(x + ENTRY_FIRST_DX, row_y, "3");
  MouseShow();

  wait_release();

  // Each digit is drawn as soon as it is clicked.
  const auto digit = [&](int dx) {
    const int d = wait_click(digits);
    if (d == CLICK_CANCELLED) return d;
    MouseHide();
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(x + dx, row_y, digits[d].caption);
    MouseShow();
    return d;
  };
  int typed[5];
  const int dx[5] = {ENTRY_ADDR_DX[0], ENTRY_ADDR_DX[1], ENTRY_ADDR_DX[2], ENTRY_DATA_DX[0], ENTRY_DATA_DX[1]};
  for (int i = 0; i < 5; ++i) {
    typed[i] = digit(dx[i]);
    if (typed[i] != CLICK_CANCELLED) continue;
    // ESC: the row is taken back and the entry was never made.
    --datacount;
    MouseHide();
    blank_row(x, width);
    MouseShow();
    return false;
  }
  const unsigned address = DATA_START + (typed[0] << 8) + (typed[1] << 4) + typed[2];
  y1 += SHEET_ROW_HEIGHT;
  mem[address - MEM_BASE] = static_cast<unsigned char>(16 * typed[3] + typed[4]);
  beep(KEY_CLICK_HZ, KEY_CLICK_MS);
  return true;
}
