#include "app/SIM.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "app/commands.h"
#include "app/unsaved.h"
#include "core/regpanel.h"
#include "keypad/builders.h"
#include "keypad/keypad.h"
#include "labbench/bench.h"
#include "platform/closing.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "sheets/codesheet.h"
#include "sheets/datasheet.h"
#include "ui/MENU4-1.h"
#include "ui/textstyle.h"

namespace {

// Presses here continue data entry even between the keys, so a slightly
// missed key does not end it.
constexpr int HEX_PAD_LEFT = 520, HEX_PAD_TOP = 200, HEX_PAD_RIGHT = 615, HEX_PAD_BOTTOM = 275;

bool on_hex_pad(const mousedata& m) {
  return m.X >= HEX_PAD_LEFT && m.X <= HEX_PAD_RIGHT && m.Y >= HEX_PAD_TOP && m.Y <= HEX_PAD_BOTTOM;
}

void wait_release() {
  do MouseInfo(&mptr);
  while (mptr.Button != 0);
}

// A press (true) or ESC (false); other keys typed meanwhile are dropped,
// so none acts once data entry is over.
bool wait_press_or_escape() {
  do {
    showtime();
    MouseInfo(&mptr);
    if (take_escape()) return false;
  } while (mptr.Button == 0);
  return true;
}

void start_screen() {
  usual_text_style();
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, 639, 479);
  initmenu();
  showregs();
  showbutton(340, 100);
  sheet1.showsheet();
  sheet1.status(1);
  sheet2.status(0);
  sheet2.showsheet();
  MouseShow();
  for (int group : {2, 3, 4, 5}) disable_grp(group);
}

// From a click on the Data Sheet until a press outside it and the
// hexadecimal keypad, or ESC; that last press does nothing else, and ESC
// during an entry cancels that entry.
void data_entry() {
  sheet1.status(0);
  sheet2.status(1);
  sheet2.showdata();
  disable_grp(1);
  enable_grp(4);
  wait_release();
  bool going = wait_press_or_escape();
  while (going && (on_hex_pad(mptr) || sheet2.clicked())) going = sheet2.getdata(numberbut) && wait_press_or_escape();
  sheet1.status(1);
  sheet2.status(0);
  wait_release();
  enable_grp(1);
  disable_grp(4);
}

}  // namespace

void initialise(mousedata* m, int icheck) {
  if (icheck == 0) {
    m->Flag = 0;
    m->X = 320;
    m->Y = 240;
    m->MinX = 0;
    m->MaxX = 639;
    m->MinY = 0;
    m->MaxY = 479;
    MousePos(m);
    if (!MouseDetect(m)) {
      std::fputs("Mouse driver not loaded.", stdout);
      std::fflush(stdout);
      std::exit(1);
    }
    int gd = DETECT, gm = 0;
    initgraph(&gd, &gm, "");
  }
  start_screen();
}

void main_loop() {
  int ctr = 0;
  for (;;) {
    closing::set_unsaved(sheet1.unsaved());
    if (closing::take_request()) close_command(&ctr);
    showtime();
    MouseInfo(&mptr);
    flag = checkmenu(&mptr, flag);
    if (flag) draw(&flag, &mptr, &ctr);
    if (mptr.Button == 1) menu_command(&ctr);

    for (int index = 0; index < INSTRUCTION_BUTTONS; ++index) {
      if (!but[index].isclicked(&mptr)) continue;
      if (index != UNDO_INDEX && !sheet1.room_for(instruction_bytes(index))) continue;  // refused in a box
      if (index == UNDO_INDEX)
        sheet1.undo();
      else
        instruction_builders[index](index);
      beep(KEY_CLICK_HZ, KEY_CLICK_MS);
    }

    if (sheet2.clicked()) data_entry();

    if (kbhit()) {
      int ans = getch();
      if (ans == 0) ans = getch();  // the scan code of an extended key
      key_command(ans, &ctr);
    }

    if (exitbut.isclicked(&mptr) && may_discard_program()) return;
    labbench::follow_program();
  }
}
