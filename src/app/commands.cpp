#include "app/commands.h"

#include <cstdio>
#include <cstdlib>

#include "app/SIM.h"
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

enum menus { FILE_MENU = 1, RUN_MENU = 2, HELP_MENU = 3, EXIT_MENU = 4 };
enum file_items { NEW = 1, OPEN = 2, SAVE = 3, SAVE_AS = 4, PRINT = 5 };
enum run_items { RUN = 1, STEP = 2 };
enum help_items { ABOUT_SIMULATOR = 1, ABOUT_DEVELOPERS = 2 };
enum exit_items { DOS_PROMPT = 1, QUIT = 2 };

enum file_save_modes { SAVE_MODE = 3, SAVE_AS_MODE = 4 };
enum run_modes { RUN_MODE = 0, STEP_MODE = 1 };

// The box after a run sits where step mode shows the program counter.
constexpr int DONE_X1 = 340, DONE_Y1 = 424, DONE_X2 = 492, DONE_Y2 = 474;
constexpr int STEP_X1 = 170, STEP_Y1 = 200, STEP_X2 = 470, STEP_Y2 = 280;
// The two routes have always shown slightly different prompts.
constexpr const char* STEP_PROMPT_MENU = "Press F7 to execute ESC to abort";
constexpr const char* STEP_PROMPT_KEY = "Press F7 to execute. ESC to abort.";
constexpr int ABOUT_X1 = 180, ABOUT_Y1 = 122, ABOUT_X2 = 450, ABOUT_Y2 = 340;
constexpr int SHELL_BOX_X1 = 169, SHELL_BOX_Y1 = 207, SHELL_BOX_X2 = 469, SHELL_BOX_Y2 = 289;

[[noreturn]] void quit() {
  closegraph();
  std::exit(1);
}

// A program refused for its length has said so in a box of its own.
void run_program_box() {
  if (!sheet1.execute(RUN_MODE)) return;
  sheet2.showdata();
  msgbox(DONE_X1, DONE_Y1, DONE_X2, DONE_Y2, "Program Executed");
}

void step_program(const char* prompt) {
  msgbox(STEP_X1, STEP_Y1, STEP_X2, STEP_Y2, prompt);
  if (sheet1.execute(STEP_MODE)) sheet2.showdata();
}

// The help page covers most of the screen, so the screen is drawn anew;
// the Data Sheet shows its values again at the next run or data entry.
void about_simulator() {
  MouseHide();
  display_help();
  MouseHide();
  initialise(&mptr, 1);
  sheet1.showcode();
}

void about_developers() {
  MouseHide();
  saved_area under(ABOUT_X1, ABOUT_Y1, ABOUT_X2, ABOUT_Y2);
  display_about();
  MouseHide();
  if (under.saved()) {
    under.restore();
    MouseShow();
  } else {
    // Nothing could hold the area: the whole screen is drawn anew instead.
    initialise(&mptr, 1);
    sheet1.showcode();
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
  if (status == SHELL_NO_TERMINAL)
    msgbox(SHELL_BOX_X1, SHELL_BOX_Y1, SHELL_BOX_X2, SHELL_BOX_Y2, "No Terminal To Run A Shell In");
  else if (status == SHELL_NOT_STARTED)
    msgbox(SHELL_BOX_X1, SHELL_BOX_Y1, SHELL_BOX_X2, SHELL_BOX_Y2, "The Shell Cannot be Started");
  else if (status == SHELL_NO_PROMPT)
    msgbox(SHELL_BOX_X1, SHELL_BOX_Y1, SHELL_BOX_X2, SHELL_BOX_Y2, "No Command Prompt In A Browser");
}

bool names_command(int menu_number, int item) {
  switch (menu_number) {
    case FILE_MENU: return item >= NEW && item <= PRINT;
    case RUN_MENU: return item == RUN || item == STEP;
    case HELP_MENU: return item == ABOUT_SIMULATOR || item == ABOUT_DEVELOPERS;
    case EXIT_MENU: return item == DOS_PROMPT || item == QUIT;
    default: return false;
  }
}

// A hot key closes the pull-down only when it belongs to the key's menu.
void close_own_menu(int menu_number, int* ctr) {
  if (flag == menu_number) m1[menu_number - 1].menuhide(&flag, ctr);
}

}  // namespace

void menu_command(int* ctr) {
  const int menu_number = flag, item = *ctr;
  if (!names_command(menu_number, item)) return;
  if (menu_number == EXIT_MENU && item == QUIT) quit();
  m1[menu_number - 1].menuhide(&flag, ctr);

  switch (menu_number * 10 + item) {
    case FILE_MENU * 10 + NEW: sheet1.close(); break;
    case FILE_MENU * 10 + OPEN: sheet1.open(); break;
    case FILE_MENU * 10 + SAVE: sheet1.file_save(SAVE_MODE); break;
    case FILE_MENU * 10 + SAVE_AS: sheet1.file_save(SAVE_AS_MODE); break;
    case FILE_MENU * 10 + PRINT: sheet1.print(); break;
    case RUN_MENU * 10 + RUN: run_program_box(); break;
    case RUN_MENU * 10 + STEP: step_program(STEP_PROMPT_MENU); break;
    case HELP_MENU * 10 + ABOUT_SIMULATOR: about_simulator(); break;
    case HELP_MENU * 10 + ABOUT_DEVELOPERS: about_developers(); break;
    case EXIT_MENU * 10 + DOS_PROMPT: dos_prompt(); break;
  }
}

void key_command(int code, int* ctr) {
  switch (code) {
    case SCAN_ALT_X: quit();
    case SCAN_F2:
      close_own_menu(FILE_MENU, ctr);
      sheet1.file_save(SAVE_MODE);
      break;
    case SCAN_F3:
      close_own_menu(FILE_MENU, ctr);
      sheet1.open();
      break;
    case SCAN_F7:
      close_own_menu(RUN_MENU, ctr);
      step_program(STEP_PROMPT_KEY);
      break;
    case SCAN_F9:
      close_own_menu(RUN_MENU, ctr);
      run_program_box();
      break;
    case SCAN_UP: sheet1.moveup(); break;
    case SCAN_DOWN: sheet1.movedown(); break;
    case SCAN_DEL: sheet1.del(); break;
  }
}
