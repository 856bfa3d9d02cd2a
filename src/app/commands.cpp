#include "app/commands.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/SIM.h"
#include "app/unsaved.h"
#include "labbench/bench.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/shell.h"
#include "sheets/codesheet.h"
#include "sheets/datasheet.h"
#include "ui/MENU4-1.h"
#include "ui/MOUSE.h"
#include "ui/dialogs.h"
#include "ui/helpscreens.h"
#include "ui/savedarea.h"

namespace {

// The hot keys close a pull-down of their own menu: F2 and F3 "File", F7
// and F9 "Run".
enum menus { FILE_MENU = 1, RUN_MENU = 2 };

enum run_modes { RUN_MODE = 0, STEP_MODE = 1 };

constexpr int STEP_X1 = 170, STEP_Y1 = 200, STEP_X2 = 470, STEP_Y2 = 280;
// The two routes have always shown slightly different prompts.
constexpr const char* STEP_PROMPT_MENU = "Press F7 to execute ESC to abort";
constexpr const char* STEP_PROMPT_KEY = "Press F7 to execute. ESC to abort.";
// What the information windows cover.
constexpr msgbox_place HELP_AREA = {50, 50, 589, 421};
constexpr msgbox_place ABOUT_AREA = {180, 122, 450, 340};

// Quit, from the menu or by Alt-X: status 1 as DOS batch files expect,
// unless the user keeps unsaved work.
void quit() {
  if (!may_discard_program()) return;
  closegraph();
  std::exit(1);
}

// After a run or a step run: the Data Sheet, and "Program Executed" only
// for a program that reached its HLT. An illegal jump or a fault has said
// so in a box of its own, and ESC is the user's own stop; a program refused
// for its length has not run at all.
void show_run_end(std::optional<run_end> end) {
  if (!end) return;
  sheet2.showdata();
  if (*end == run_end::halt) msgbox(PC_BOX, "Program Executed");
}

void run_program_box() { show_run_end(sheet1.execute(RUN_MODE)); }

// ESC that closes the prompt aborts, as the prompt says; any other key
// stays waiting as the step run's first.
void step_program(const char* prompt) {
  msgbox(STEP_X1, STEP_Y1, STEP_X2, STEP_Y2, prompt);
  if (peek_code() == KEY_ESC) {
    getch();
    return;
  }
  show_run_end(sheet1.execute(STEP_MODE));
}

// The whole screen drawn anew with the listing; the Data Sheet shows its
// values again at the next run or data entry.
void redraw_screen() {
  initialise(&mptr, 1);
  sheet1.showcode();
}

// An information window over the area, which is put back as it was when
// the window closes: the sheets and the panel keep what they showed.
void window_over(const msgbox_place& area, void (*window)()) {
  MouseHide();
  saved_area under(area.x1, area.y1, area.x2, area.y2);
  window();
  MouseHide();
  if (under.saved()) {
    under.restore();
    MouseShow();
  } else {
    // Nothing could hold the area: the whole screen is drawn anew instead.
    redraw_screen();
  }
}

void about_simulator() { window_over(HELP_AREA, display_help); }
void about_developers() { window_over(ABOUT_AREA, display_about); }

// What the user is told when no shell ran; null when one did.
const char* shell_outcome(int status) {
  switch (status) {
    case SHELL_NO_TERMINAL: return "No Terminal To Run A Shell In";
    case SHELL_NOT_STARTED: return "The Shell Cannot be Started";
    case SHELL_NO_PROMPT: return "No Command Prompt In A Browser";
    default: return nullptr;
  }
}

// Program, memory and registers live on through the shell: only the
// screen is built again.
void dos_prompt() {
  closegraph();
  std::fputs("Type EXIT to return to 8085 Simulator ...\n", stdout);
  std::fflush(stdout);
  const int status = shell_run("command");
  initialise(&mptr, 0);
  sheet1.showcode();
  sheet2.showdata();
  if (const char* why = shell_outcome(status)) msgbox(FILE_MESSAGE_BOX, why);
}

void file_new() {
  if (may_discard_program()) sheet1.close();
}
void file_open() {
  if (may_discard_program()) sheet1.open();
}
void file_save() { sheet1.file_save(SAVE_MODE); }
void file_save_as() { sheet1.file_save(SAVE_AS_MODE); }
void file_print() { sheet1.print(); }
void step_from_menu() { step_program(STEP_PROMPT_MENU); }

// The command of each item, by menu and item, both from 1; null names none.
constexpr int MENUS = 4, MOST_ITEMS = 5;
void (*const commands[MENUS][MOST_ITEMS])() = {
    {file_new, file_open, file_save, file_save_as, file_print},
    {run_program_box, step_from_menu},
    {about_simulator, about_developers},
    {dos_prompt, quit},
};

// A hot key closes the pull-down only when it belongs to the key's menu.
void close_own_menu(int menu_number, int* ctr) {
  if (flag == menu_number) m1[menu_number - 1].menuhide(&flag, ctr);
}

}  // namespace

void menu_command(int* ctr) {
  const int menu_number = flag, item = *ctr;
  if (menu_number < 1 || menu_number > MENUS || item < 1 || item > MOST_ITEMS) return;
  void (*const command)() = commands[menu_number - 1][item - 1];
  if (!command) return;
  m1[menu_number - 1].menuhide(&flag, ctr);
  command();
}

void close_command(int* ctr) {
  while (kbhit()) getch();
  if (flag) m1[flag - 1].menuhide(&flag, ctr);
  quit();
}

void key_command(int code, int* ctr) {
  switch (code) {
    case SCAN_ALT_X: quit(); break;
    case SCAN_F2:
      close_own_menu(FILE_MENU, ctr);
      sheet1.file_save(SAVE_MODE);
      break;
    case SCAN_F3:
      close_own_menu(FILE_MENU, ctr);
      file_open();
      break;
    case SCAN_F7:
      close_own_menu(RUN_MENU, ctr);
      step_program(STEP_PROMPT_KEY);
      break;
    case SCAN_F9:
      close_own_menu(RUN_MENU, ctr);
      run_program_box();
      break;
    case labbench::SHOW_KEY: labbench::toggle(); break;
    case SCAN_UP: sheet1.moveup(); break;
    case SCAN_DOWN: sheet1.movedown(); break;
    case SCAN_DEL: sheet1.del(); break;
  }
}
