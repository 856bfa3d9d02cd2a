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

constexpr int BAND_BOTTOM = 15;
constexpr int BAR_TOP = 16;
constexpr int BAR_BOTTOM = 31;
constexpr int BOX_BOTTOM = 30;
constexpr int TITLE_Y = 15;
constexpr int DROPDOWN_TOP = 32;
constexpr int ITEM_HEIGHT = 17;
constexpr int ITEM_MARGIN = 5;      // from the drop-down's top to its first item, and below the last
constexpr int CAPTION_INDENT = 10;  // from the drop-down's left edge to an item's caption
constexpr int HIGHLIGHT_INSET = 5;  // the highlight band leaves this much of the body at each side
constexpr int TRACKING_SLACK = 5;   // columns right of the drop-down that still track the items
constexpr int HIGHLIGHT_HZ = 1850;
constexpr int HIGHLIGHT_MS = 20;

struct menu_place {
  const char* title;
  int title_x;
  int zone_left, zone_right;  // press zone on the bar
  int box_left, box_right;    // the sunken title box; neighbours share an edge column
  int left, width;            // the drop-down
  const char* const* items;
  int item_count;
};

const menu_place PLACES[4] = {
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
  outtextxy(xx, TITLE_Y, c);
}

void initmenu() {
  setfillstyle(SOLID_FILL, BLUE);
  bar(0, 0, getmaxx(), BAND_BOTTOM);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(0, BAR_TOP, getmaxx(), BAR_BOTTOM);
  setcolor(WHITE);
  large_text_style();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(getmaxx() / 2, 5, "8085 Microprocessor Simulator");
  setcolor(BLACK);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  large_text_style();
  for (int k = 0; k < 4; k++) m1[k].setmenu(PLACES[k].title, PLACES[k].title_x);
  usual_text_style();
}

void indentme(int x1, int x2) {
  MouseHide();
  bevel(x1, BAR_TOP, x2, BOX_BOTTOM, false);
  MouseShow();
}

int ischecked(int x) {
  for (int k = 0; k < 4; k++) {
    if (x >= PLACES[k].zone_left && x <= PLACES[k].zone_right) {
      indentme(PLACES[k].box_left, PLACES[k].box_right);
      return k;
    }
  }
  return NO_ZONE;
}

void raisemeup(int* menu_number) {
  if (*menu_number >= 1 && *menu_number <= 4) {
    const menu_place& p = PLACES[*menu_number - 1];
    setcolor(LIGHTGRAY);
    rectangle(p.box_left, BAR_TOP, p.box_right, BOX_BOTTOM);
  }
  *menu_number = 0;
}

int checkmenu(mousedata* Mptr, int open_menu) {
  if (Mptr->Y < BAR_TOP || Mptr->Y > BAR_BOTTOM || Mptr->Button != 1) return open_menu;
  const int zone = ischecked(Mptr->X);
  if (zone != NO_ZONE) MouseHide();
  if (zone != NO_ZONE && open_menu != zone + 1) {
    // open_menu is a copy: the global flag still names the open menu, which
    // tells showchildren to put back what that drop-down covered.
    if (open_menu != 0) {
      raisemeup(&open_menu);
      // Flattening the old title also erased the edge column it shares
      // with its neighbour; a held press would sink the new title again on
      // the next pass, a quick tap gives no next pass.
      indentme(PLACES[zone].box_left, PLACES[zone].box_right);
    }
    const menu_place& p = PLACES[zone];
    m1[zone].showchildren(p.item_count, p.items, p.left, DROPDOWN_TOP, p.width);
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
  h = ITEM_HEIGHT * ctr + 2 * ITEM_MARGIN;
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
  for (int i = 0; i < ctr; i++) outtextxy(csx + CAPTION_INDENT, y + ITEM_MARGIN + ITEM_HEIGHT * i, c[i]);
}

void menu::showbars(mousedata* Mptr, int* open_menu, int* ctr) {
  item_tracking& t = tracking;
  if (*open_menu != t.menu_number) {
    t = item_tracking{};
    t.menu_number = *open_menu;
    *ctr = 0;
  }
  if (Mptr->X >= csx && Mptr->X <= csx + width + TRACKING_SLACK) {
    for (int k = 1; k <= noc; k++) {
      const int top = ITEM_MARGIN + ITEM_HEIGHT * (k - 1);
      if (Mptr->Y >= csy + top && Mptr->Y < csy + top + ITEM_HEIGHT && *ctr != k) {
        t.entered_top = top;
        t.entered_bottom = top + ITEM_HEIGHT;
        *ctr = k;
        t.highlight_due = true;
      }
    }
    large_text_style();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    const bool entered_another = t.shown_top != t.entered_top && t.shown_bottom != t.entered_bottom;
    if (t.shown && entered_another) {
      MouseHide();
      setfillstyle(SOLID_FILL, LIGHTGRAY);
      bar(csx + HIGHLIGHT_INSET, csy + t.shown_top, csx + width - HIGHLIGHT_INSET, csy + t.shown_bottom);
      setcolor(BLACK);
      outtextxy(csx + CAPTION_INDENT, csy + t.shown_top, children[t.shown_item - 1]);
      MouseShow();
      t.shown = false;
    }
    if (t.highlight_due) {
      t.highlight_due = false;
      MouseHide();
      setfillstyle(SOLID_FILL, BLUE);
      bar(csx + HIGHLIGHT_INSET, csy + t.entered_top, csx + width - HIGHLIGHT_INSET, csy + t.entered_bottom);
      setcolor(WHITE);
      outtextxy(csx + CAPTION_INDENT, csy + t.entered_top, children[*ctr - 1]);
      MouseShow();
      beep(HIGHLIGHT_HZ, HIGHLIGHT_MS);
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
  if (Mptr->Button == 1 && (Mptr->Y > csy + h - ITEM_MARGIN || Mptr->X < csx || Mptr->X > csx + width))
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
