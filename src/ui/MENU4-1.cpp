#include "ui/MENU4-1.h"

#include <optional>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/speaker.h"
#include "ui/bevel.h"

menu m1[4];
const char* c1[5] = {"New", "Open...        F3", "Save          F2", "Save As...", "Print"};
const char* c2[2] = {"Run Program  F9", "Step-By-Step  F7"};
const char* c3[2] = {"About Simulator", "About Developers"};
const char* c4[2] = {"MS-DOS Prompt", "Quit Simulator"};
int flag;
saved_area* clearptr;

namespace {

constexpr int band_bottom = 15;
constexpr int bar_top = 16;
constexpr int bar_bottom = 31;
constexpr int box_bottom = 30;
constexpr int title_y = 15;
constexpr int dropdown_top = 32;
constexpr int item_height = 17;
constexpr int item_offset = 5;  // from the drop-down's top to its first item
constexpr int highlight_hz = 1850;
constexpr int highlight_ms = 20;

struct menu_place {
  const char* title;
  int title_x;
  int zone_left, zone_right;  // press zone on the bar
  int box_left, box_right;    // the sunken title box
  int left, width;            // the drop-down
  const char* const* items;
  int item_count;
};

const menu_place places[4] = {
    {"File", 10, 5, 54, 5, 55, 5, 150, c1, 5},
    {"Run", 65, 60, 114, 55, 110, 55, 140, c2, 2},
    {"Help", 120, 115, 169, 110, 165, 110, 150, c3, 2},
    {"Exit", 175, 170, 224, 165, 220, 165, 140, c4, 2},
};

// The screen under the open drop-down; clearptr points here while one is open.
std::optional<saved_area> under_dropdown;

void click_sound() {
  sound(highlight_hz);
  delay(highlight_ms);
  nosound();
}

}  // namespace

void menu::setmenu(const char* c, int xx) {
  caption = c;
  x = xx;
  outtextxy(xx, title_y, c);
}

void initmenu() {
  setfillstyle(SOLID_FILL, BLUE);
  bar(0, 0, getmaxx(), band_bottom);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(0, bar_top, getmaxx(), bar_bottom);
  setcolor(WHITE);
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(getmaxx() / 2, 5, "8085 Microprocessor Simulator");
  setcolor(BLACK);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  for (int k = 0; k < 4; k++) m1[k].setmenu(places[k].title, places[k].title_x);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
}

void indentme(int x1, int x2) {
  MouseHide();
  bevel(x1, bar_top, x2, box_bottom, false);
  MouseShow();
}

int ischecked(int x) {
  for (int k = 0; k < 4; k++) {
    if (x >= places[k].zone_left && x <= places[k].zone_right) {
      indentme(places[k].box_left, places[k].box_right);
      return k;
    }
  }
  return 100;
}

void raisemeup(int* flag) {
  if (*flag >= 1 && *flag <= 4) {
    const menu_place& p = places[*flag - 1];
    setcolor(LIGHTGRAY);
    rectangle(p.box_left, bar_top, p.box_right, box_bottom);
  }
  *flag = 0;
}

int checkmenu(mousedata* Mptr, int flag) {
  static int id;
  if (Mptr->Y < bar_top || Mptr->Y > bar_bottom || Mptr->Button != 1) return flag;
  id = ischecked(Mptr->X);
  if (id < 5) MouseHide();
  if (id < 4 && flag != id + 1) {
    // Works on its own copy: the global flag still names the open menu, which
    // tells showchildren to put back what that drop-down covered.
    if (flag != 0) raisemeup(&flag);
    const menu_place& p = places[id];
    m1[id].showchildren(p.item_count, p.items, p.left, dropdown_top, p.width);
    flag = id + 1;
  }
  MouseShow();
  return flag;
}

void draw(int* flag, mousedata* Mptr, int* ctr) {
  if (*flag == 0) return;
  m1[*flag - 1].showbars(Mptr, flag, ctr);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
}

void menu::showchildren(int ctr, const char* const* c, int x, int y, int wt) {
  h = item_height * ctr + 10;
  csx = x;
  width = wt;
  csy = y;
  children = c;
  noc = ctr;
  if (under_dropdown && ::flag != 0) {
    under_dropdown->restore();
    under_dropdown.reset();
  }
  clearptr = &under_dropdown.emplace(x, y, x + wt, y + h);

  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x, y, x + wt, y + h);
  bevel(x, y, x + wt, y + h, true, bottom_left::to_bottom_edge);

  setcolor(BLACK);
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  for (int i = 0; i < ctr; i++) outtextxy(csx + 10, y + item_offset + item_height * i, c[i]);
}

void menu::showbars(mousedata* Mptr, int* flag, int* ctr) {
  static int cflag;
  static int y1, y2;
  static int st;
  static int count;
  static int py1, py2, pctr;
  if (*flag != cflag) {
    st = y2 = y1 = pctr = py2 = py1 = count = 0;
    *ctr = 0;
    cflag = *flag;
  }
  if (Mptr->X >= csx && Mptr->X <= csx + width + 5) {
    for (int k = 1; k <= noc; k++) {
      int top = csy + item_offset + item_height * (k - 1);
      if (Mptr->Y >= top && Mptr->Y < top + item_height && *ctr != k) {
        y1 = item_offset + item_height * (k - 1);
        y2 = y1 + item_height;
        *ctr = k;
        st = 1;
      }
    }
    settextstyle(SMALL_FONT, HORIZ_DIR, 5);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    if (count == 1 && py1 != y1 && py2 != y2) {
      MouseHide();
      setfillstyle(SOLID_FILL, LIGHTGRAY);
      bar(csx + 5, csy + py1, csx + width - 5, csy + py2);
      setcolor(BLACK);
      outtextxy(csx + 10, csy + py1, children[pctr - 1]);
      MouseShow();
      count = 0;
    }
    if (st == 1) {
      st = 0;
      MouseHide();
      setfillstyle(SOLID_FILL, BLUE);
      bar(csx + 5, csy + y1, csx + width - 5, csy + y2);
      setcolor(WHITE);
      outtextxy(csx + 10, csy + y1, children[*ctr - 1]);
      MouseShow();
      click_sound();
    }
    if (py1 != y1 && py2 != y2) {
      py1 = y1;
      py2 = y2;
      count = 1;
      pctr = *ctr;
    }
  }
  MouseInfo(Mptr);
  // csy + h - 5 is the lower boundary of the last item's band.
  if (Mptr->Button == 1 &&
      (Mptr->Y > csy + h - 5 || Mptr->X < csx || Mptr->X > csx + width))
    menuhide(flag, ctr);
}

void menu::menuhide(int* flag, int* ctr) {
  MouseHide();
  if (clearptr) clearptr->restore();
  under_dropdown.reset();
  clearptr = nullptr;
  raisemeup(flag);
  MouseShow();
  *flag = 0;
  *ctr = 0;
}
