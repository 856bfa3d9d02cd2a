// The title band, the menu bar with "File", "Run", "Help" and "Exit", and
// their pull-down menus. The menus run no commands: they keep the number of
// the open menu (`flag`, 0 for none) and of its highlighted item (the main
// loop's `ctr`, from 1, 0 for none); the main loop acts on the pair when it
// sees the left button down.
//
// Once per main-loop pass, after a fresh MouseInfo(&mptr):
//   flag = checkmenu(&mptr, flag);
//   if (flag) draw(&flag, &mptr, &ctr);
// and before running the command of item ctr of menu flag:
//   m1[flag - 1].menuhide(&flag, &ctr);
#pragma once
#include "ui/MOUSE.h"
#include "ui/savedarea.h"

class menu {
 public:
  const char* caption;
  int x;
  int y;
  int noc;
  const char* const* children;
  int csx;
  int csy;
  int width;
  int h;
  int id;

  // Sets the title and draws it at (xx, 15) in the current colour, font and
  // justification.
  void setmenu(const char* c, int xx);
  // Opens the drop-down: ctr items from c, top-left corner (x, y), width wt.
  // A drop-down still open (switching menus) is removed first. The caller
  // has hidden the pointer.
  void showchildren(int ctr, const char* const* c, int x, int y, int wt);
  // One tracking step of the open menu, on the caller's fresh poll in
  // *Mptr: highlights the item under the pointer (with the 1850 Hz click),
  // keeps *ctr at it and closes the menu on a left press outside the
  // drop-down. It does not poll again, so the press the caller tests next
  // is the one that chose the item.
  void showbars(mousedata* Mptr, int* open_menu, int* ctr);
  // Puts back the screen under the drop-down, flattens the title and sets
  // *open_menu and *ctr to 0.
  void menuhide(int* open_menu, int* ctr);
  ~menu() {}
};

extern menu m1[4];  // menu number m is m1[m - 1]
extern const char* c1[5];
extern const char* c2[2];
extern const char* c3[2];
extern const char* c4[2];
extern int flag;
extern saved_area* clearptr;  // the screen saved under the open drop-down, null when none is

// ischecked's answer for a point in no title's press zone.
constexpr int NO_ZONE = 100;

// Draws the title band and the menu bar and sets the four titles.
void initmenu();
// Reacts to a left press on the menu bar only: returns the new open-menu
// number, opening or switching pull-downs. open_menu is the main loop's
// flag, passed by value.
int checkmenu(mousedata* Mptr, int open_menu);
// Tracks the open menu, if any.
void draw(int* open_menu, mousedata* Mptr, int* ctr);
// The title zone (menu number - 1) containing x, drawn sunken; NO_ZONE if none.
int ischecked(int x);
// Draws the title box x1..x2 on the bar sunken.
void indentme(int x1, int x2);
// Flattens the title of menu *menu_number and sets *menu_number to 0.
void raisemeup(int* menu_number);
