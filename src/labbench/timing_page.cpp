#include "labbench/timing_page.h"
#include "labbench/panel.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/side.h"
#include "ui/BUTTON.h"
#include "ui/bevel.h"
#include "ui/textstyle.h"

namespace timing_page {

namespace {

using namespace ::panel;
constexpr box DIAGRAM{4, 4, 315, 340};
constexpr box TABLE{4, 344, 315, 476};

button back{262, 6, 310, 20, "Bench", 0};

// The waveforms: one row a line, the T-states across from WAVE_LEFT.
constexpr int LABEL_LEFT = 10, WAVE_LEFT = 62, WAVE_RIGHT = 308;
constexpr int NAME_TOP = 28, T_TOP = 54, ROWS_TOP = 64, ROW = 29;
constexpr int HIGH = 6, LOW = 20;  // a row's levels below its top
constexpr int MOST_T = 40;         // widest T-state, for short instructions

const char* const LINE_NAME[] = {"CLK", "ALE", "IO/M", "S1", "S0", "RD", "WR", "A15-A8", "AD7-AD0"};
enum lines { CLK, ALE, IO_M, S1, S0, RD, WR, HIGH_BUS, LOW_BUS, LINE_COUNT };

const char* kind_title(bus_kind k) {
  constexpr const char* TITLES[] = {"Fetch", "Read", "Write", "I/O Rd", "I/O Wr", "Idle", "Ack", "Halt"};
  return TITLES[static_cast<int>(k)];
}


const char* kind_long(bus_kind k) {
  constexpr const char* NAMES[] = {"Opcode fetch", "Memory read", "Memory write",  "I/O read",
                                   "I/O write",    "Bus idle",    "Interrupt ack", "Halt"};
  return NAMES[static_cast<int>(k)];
}

// A level from x1 to x2 on a row: 1 high, 0 low, FLOATING in between;
// from a different level before it, the edge at x1.
void level(int top, int x1, int x2, int v, int& before) {
  const int y = v == FLOATING ? top + (HIGH + LOW) / 2 : v ? top + HIGH : top + LOW;
  setcolor(v == FLOATING ? DARKGRAY : BLUE);
  if (before != v && before != -2) {
    const int was = before == FLOATING ? top + (HIGH + LOW) / 2 : before ? top + HIGH : top + LOW;
    setcolor(BLUE);
    line(x1, was, x1, y);
    setcolor(v == FLOATING ? DARKGRAY : BLUE);
  }
  line(x1, y, x2, y);
  before = v;
}

// A bus holding a value from x1 to x2: a long hexagon with the value in it.
void bus_value(int top, int x1, int x2, const char* value) {
  const int hi = top + HIGH, lo = top + LOW, mid = (hi + lo) / 2, slant = 3;
  setfillstyle(SOLID_FILL, WHITE);
  bar(x1 + slant, hi, x2 - slant, lo);
  setcolor(BLUE);
  line(x1, mid, x1 + slant, hi);
  line(x1, mid, x1 + slant, lo);
  line(x2, mid, x2 - slant, hi);
  line(x2, mid, x2 - slant, lo);
  line(x1 + slant, hi, x2 - slant, hi);
  line(x1 + slant, lo, x2 - slant, lo);
  // A value too wide for a short T-state goes under its shape.
  usual_text_style();
  const bool fits = textwidth(value) + 2 <= x2 - x1 - 2 * slant;
  text((x1 + x2) / 2, fits ? mid : lo + 6, BLACK, CENTER_TEXT, value);
}

void bus_floating(int top, int x1, int x2) {
  setcolor(DARKGRAY);
  line(x1, top + (HIGH + LOW) / 2, x2, top + (HIGH + LOW) / 2);
}

void draw_cycle(const bus_cycle& c, int number, int x, int t_width, int (&before)[LINE_COUNT]) {
  const int end = x + c.tstates * t_width;
  char s[16];
  // Its name above its T-states, and a line where it begins.
  std::snprintf(s, sizeof s, "M%d", number);
  text((x + end) / 2, NAME_TOP + 4, BLACK, CENTER_TEXT, s);
  text((x + end) / 2, NAME_TOP + 15, BLUE, CENTER_TEXT, kind_title(c.kind));
  setcolor(DARKGRAY);
  line(x, NAME_TOP - 2, x, ROWS_TOP + LINE_COUNT * ROW - 4);
  for (int t = 0; t < c.tstates; ++t) {
    const int x1 = x + t * t_width, x2 = x1 + t_width, half = x1 + t_width / 2;
    std::snprintf(s, sizeof s, c.kind == bus_kind::halt ? "TH" : t_width < 18 ? "%d" : "T%d", t + 1);
    text((x1 + x2) / 2, T_TOP, DARKGRAY, CENTER_TEXT, s);
    level(ROWS_TOP + CLK * ROW, x1, half, 1, before[CLK]);
    level(ROWS_TOP + CLK * ROW, half, x2, 0, before[CLK]);
    level(ROWS_TOP + ALE * ROW, x1, half, t == 0 && c.ale(), before[ALE]);
    level(ROWS_TOP + ALE * ROW, half, x2, 0, before[ALE]);
    level(ROWS_TOP + IO_M * ROW, x1, x2, c.io_m, before[IO_M]);
    level(ROWS_TOP + S1 * ROW, x1, x2, c.s1, before[S1]);
    level(ROWS_TOP + S0 * ROW, x1, x2, c.s0, before[S0]);
    const bool strobe = t == 1 || t == 2;
    level(ROWS_TOP + RD * ROW, x1, x2, !(strobe && c.rd()), before[RD]);
    level(ROWS_TOP + WR * ROW, x1, x2, !(strobe && c.wr()), before[WR]);
  }
  // The buses: the address in T1 (its high byte held to T3), the data in
  // T2 and T3; nothing driven otherwise.
  const int high_row = ROWS_TOP + HIGH_BUS * ROW, low_row = ROWS_TOP + LOW_BUS * ROW;
  const int t1 = x + t_width, t3 = x + 3 * t_width;
  if (c.has_address) {
    std::snprintf(s, sizeof s, "%02X", c.address >> 8);
    bus_value(high_row, x, t3, s);
    std::snprintf(s, sizeof s, "%02X", c.address & 0xFF);
    bus_value(low_row, x, t1, s);
    std::snprintf(s, sizeof s, "%02X", c.data);
    bus_value(low_row, t1, t3, s);
    if (end > t3) {
      bus_floating(high_row, t3, end);
      bus_floating(low_row, t3, end);
    }
  } else {
    bus_floating(high_row, x, end);
    bus_floating(low_row, x, end);
  }
  before[HIGH_BUS] = before[LOW_BUS] = -2;
}

void draw_diagram(const shown& s) {
  char title[48];
  if (s.bus)
    std::snprintf(title, sizeof title, "Timing: %s%s%s at %04XH", s.mnemonic, s.operand[0] ? " " : "", s.operand,
                  static_cast<unsigned>(s.pc));
  else
    std::snprintf(title, sizeof title, "Timing diagram");
  title_box(DIAGRAM, title);
  usual_text_style();
  back.draw();
  for (int k = 0; k < LINE_COUNT; ++k)
    text(LABEL_LEFT, ROWS_TOP + k * ROW + (HIGH + LOW) / 2, BLACK, LEFT_TEXT, LINE_NAME[k]);
  if (!s.bus) {
    text(WAVE_LEFT, NAME_TOP + 10, DARKGRAY, LEFT_TEXT, "Step an instruction (F7) to see it");
    return;
  }
  int total = 0;
  for (int k = 0; k < s.bus->count; ++k) total += s.bus->cycle[k].tstates;
  const int t_width = std::min(MOST_T, (WAVE_RIGHT - WAVE_LEFT) / std::max(total, 1));
  int before[LINE_COUNT];
  std::fill(before, before + LINE_COUNT, -2);  // no level yet: no edge at the start
  int x = WAVE_LEFT;
  for (int k = 0; k < s.bus->count; ++k) {
    draw_cycle(s.bus->cycle[k], k + 1, x, t_width, before);
    x += s.bus->cycle[k].tstates * t_width;
  }
  setcolor(DARKGRAY);
  line(x, NAME_TOP - 2, x, ROWS_TOP + LINE_COUNT * ROW - 4);
}

void draw_table(const shown& s) {
  title_box(TABLE, "Machine cycles");
  constexpr int HEAD = TABLE.top + STRIP + 10, LINE = 14;
  constexpr int COLUMN[] = {10, 34, 120, 146, 196, 234};
  const char* const heads[] = {"", "Kind", "T", "Address", "Data", "IO/M S1 S0"};
  for (int k = 0; k < 6; ++k) text(COLUMN[k], HEAD, BLUE, LEFT_TEXT, heads[k]);
  if (!s.bus) return;
  for (int n = 0; n < s.bus->count; ++n) {
    const bus_cycle& c = s.bus->cycle[n];
    const int y = HEAD + (n + 1) * LINE;
    char t[16];
    std::snprintf(t, sizeof t, "M%d", n + 1);
    text(COLUMN[0], y, BLACK, LEFT_TEXT, t);
    text(COLUMN[1], y, BLACK, LEFT_TEXT, kind_long(c.kind));
    std::snprintf(t, sizeof t, "%d", c.tstates);
    text(COLUMN[2], y, BLACK, LEFT_TEXT, t);
    std::snprintf(t, sizeof t, c.has_address ? "%04XH" : "-", c.address);
    text(COLUMN[3], y, BLACK, LEFT_TEXT, t);
    std::snprintf(t, sizeof t, c.has_data ? "%02XH" : "-", c.data);
    text(COLUMN[4], y, BLACK, LEFT_TEXT, t);
    const char io_m = c.io_m == FLOATING ? 'Z' : static_cast<char>('0' + c.io_m);
    std::snprintf(t, sizeof t, "%c    %d   %d", io_m, c.s1, c.s0);
    text(COLUMN[5] + 6, y, BLACK, LEFT_TEXT, t);
  }
}

}  // namespace

void draw(const shown& s) {
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, side::WIDTH - 1, side::HEIGHT - 1);
  draw_diagram(s);
  draw_table(s);
}

bool back_pressed(int x, int y) { return x >= back.left && x <= back.right && y >= back.top && y <= back.bottom; }

}  // namespace timing_page
