#include "ui/MENU4-1.h"

#include <optional>

#include "platform/graphics.h"
#include "platform/speaker.h"
#include "ui/bevel.h"
#include "ui/textstyle.h"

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
constexpr int item_margin = 5;     // from the drop-down's top to its first item, and below the last
constexpr int caption_indent = 10; // from the drop-down's left edge to an item's caption
constexpr int highlight_inset = 5; // the highlight band leaves this much of the body at each side
constexpr int tracking_slack = 5;  // columns right of the drop-down that still track the items
constexpr int highlight_hz = 1850;
constexpr int highlight_ms = 20;

struct menu_place {
  const char* title;
  int title_x;
  int zone_left, zone_right;  // press zone on the bar
  int box_left, box_right;    // the sunken title box; neighbours share an edge column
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

// What the tracker (showbars) remembers from one pass to the next. It is
// for one menu at a time: when another menu is tracked it starts afresh and
// the highlighted item number goes back to 0. Band offsets are from the
// drop-down's top (csy).
struct item_tracking {
  int menu_number = 0;                      // the menu this state is for
  int entered_top = 0, entered_bottom = 0;  // band of the item last entered
  bool highlight_due = false;               // that item is still to be highlighted
  bool shown = false;                       // an item is drawn highlighted:
  int shown_top = 0, shown_bottom = 0;      //   its band
  int shown_item = 0;                       //   and its number
};
item_tracking tracking;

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
  large_text_style();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(getmaxx() / 2, 5, "8085 Microprocessor Simulator");
  setcolor(BLACK);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  large_text_style();
  for (int k = 0; k < 4; k++) m1[k].setmenu(places[k].title, places[k].title_x);
  usual_text_style();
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
  return no_zone;
}

void raisemeup(int* menu_number) {
  if (*menu_number >= 1 && *menu_number <= 4) {
    const menu_place& p = places[*menu_number - 1];
    setcolor(LIGHTGRAY);
    rectangle(p.box_left, bar_top, p.box_right, box_bottom);
  }
  *menu_number = 0;
}

int checkmenu(mousedata* Mptr, int open_menu) {
  if (Mptr->Y < bar_top || Mptr->Y > bar_bottom || Mptr->Button != 1) return open_menu;
  const int zone = ischecked(Mptr->X);
  if (zone != no_zone) MouseHide();
  if (zone != no_zone && open_menu != zone + 1) {
    // open_menu is a copy: the global flag still names the open menu, which
    // tells showchildren to put back what that drop-down covered.
    if (open_menu != 0) {
      raisemeup(&open_menu);
      // Flattening the old title also erased the edge column it shares
      // with its neighbour; a held press would sink the new title again on
      // the next pass, a quick tap gives no next pass.
      indentme(places[zone].box_left, places[zone].box_right);
    }
    const menu_place& p = places[zone];
    m1[zone].showchildren(p.item_count, p.items, p.left, dropdown_top, p.width);
    open_menu = zone + 1;
  }
  MouseShow();
  return open_menu;
}

void draw(int* open_menu, mousedata* Mptr, int* ctr) {
  if (*open_menu == 0) return;
  m1[*open_menu - 1].showbars(Mptr, open_menu, ctr);
  usual_text_style();
}

void menu::showchildren(int ctr, const char* const* c, int x, int y, int wt) {
  h = item_height * ctr + 2 * item_margin;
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
  large_text_style();
  settextjustify(LEFT_TEXT, TOP_TEXT);
  for (int i = 0; i < ctr; i++) outtextxy(csx + caption_indent, y + item_margin + item_height * i, c[i]);
}

void menu::showbars(mousedata* Mptr, int* open_menu, int* ctr) {
  item_tracking& t = tracking;
  if (*open_menu != t.menu_number) {
    t = item_tracking{};
    t.menu_number = *open_menu;
    *ctr = 0;
  }
  if (Mptr->X >= csx && Mptr->X <= csx + width + tracking_slack) {
    for (int k = 1; k <= noc; k++) {
      const int top = item_margin + item_height * (k - 1);
      if (Mptr->Y >= csy + top && Mptr->Y < csy + top + item_height && *ctr != k) {
        t.entered_top = top;
        t.entered_bottom = top + item_height;
        *ctr = k;
        t.highlight_due = true;
      }
    }
    large_text_style();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    const bool entered_another =
        t.shown_top != t.entered_top && t.shown_bottom != t.entered_bottom;
    if (t.shown && entered_another) {
      MouseHide();
      setfillstyle(SOLID_FILL, LIGHTGRAY);
      bar(csx + highlight_inset, csy + t.shown_top, csx + width - highlight_inset, csy + t.shown_bottom);
      setcolor(BLACK);
      outtextxy(csx + caption_indent, csy + t.shown_top, children[t.shown_item - 1]);
      MouseShow();
      t.shown = false;
    }
    if (t.highlight_due) {
      t.highlight_due = false;
      MouseHide();
      setfillstyle(SOLID_FILL, BLUE);
      bar(csx + highlight_inset, csy + t.entered_top, csx + width - highlight_inset, csy + t.entered_bottom);
      setcolor(WHITE);
      outtextxy(csx + caption_indent, csy + t.entered_top, children[*ctr - 1]);
      MouseShow();
      beep(highlight_hz, highlight_ms);
    }
    if (entered_another) {
      t.shown_top = t.entered_top;
      t.shown_bottom = t.entered_bottom;
      t.shown = true;
      t.shown_item = *ctr;
    }
  }
  // No poll of its own: the main loop's poll of this pass decides the
  // highlight, the close test here and the main loop's test of the button
  // alike. A quick tap falls between two polls and the driver reports it
  // once; a second poll here would take it away from whichever test came
  // after it, while a held press is seen by every poll anyway.
  // csy + h - item_margin is the lower boundary of the last item's band.
  if (Mptr->Button == 1 &&
      (Mptr->Y > csy + h - item_margin || Mptr->X < csx || Mptr->X > csx + width))
    menuhide(open_menu, ctr);
}

void menu::menuhide(int* open_menu, int* ctr) {
  MouseHide();
  if (clearptr) clearptr->restore();
  under_dropdown.reset();
  clearptr = nullptr;
  raisemeup(open_menu);
  MouseShow();
  *open_menu = 0;
  *ctr = 0;
}
