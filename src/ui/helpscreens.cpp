#include "ui/helpscreens.h"

#include "platform/graphics.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"
#include "ui/bevel.h"
#include "ui/textstyle.h"

namespace {

enum text_font { bitmap, small };

struct placed_text {
  int y;
  int color;
  text_font font;
  const char* text;
};

constexpr int HELP_TEXT_X = 60;

// In drawing order: headings, note, body lines, contact lines.
const placed_text HELP_TEXTS[] = {
    {77, BLACK, bitmap, "INTRODUCTION :"},
    {125, BLACK, bitmap, "USAGE :"},
    {215, BLACK, bitmap, "LAB BENCH :"},
    {287, BLACK, bitmap, "KIT :"},
    {361, BLACK, bitmap, "EXAMPLE :"},
    {344, MAGENTA, small, "NOTE : Memory Map is 2000H to 3FFFH, with the kit also 0000H-003FH"},
    {90, BLACK, small, "   The software is designed to execute Intel 8085 assembly programs."},
    {104, BLACK, small, "It is meant for students who know the 8085 \xE6p Instruction Set."},
    {138, BLACK, small, "   Click the enabled buttons of the instruction keypad: the instruction"},
    {152, BLACK, small, "appears on the Coding Sheet. F9 runs the program, F7 steps through it."},
    {166, BLACK, small, "   To enter data, click the Data Sheet: it writes the 3 of the address."},
    {180, BLACK, small, "Click the other three digits of the address, then the two of the byte,"},
    {194, BLACK, small, "on the hexadecimal keypad. ESC cancels the entry."},
    {228, BLACK, small, "   F8 shows the bench beside the screen: PC, SP, why each flag is set,"},
    {242, BLACK, small, "T-states, memory and the stack. A click on an instruction it lists sets"},
    {256, BLACK, small, "a breakpoint, where runs stop while the bench is shown. In a step run"},
    {270, BLACK, small, "F6 undoes the last step; the Bus page draws its timing diagram."},
    {300, BLACK, small, "   The bench's Kit button puts switches (IN 00H), LEDs (OUT 01H), digits"},
    {314, BLACK, small, "(10H-15H) and an 8255 (80H-83H) on the ports; its Lines page raises the"},
    {328, BLACK, small, "interrupts. Runs keep the 8085's time; a HLT waits, ESC stops it."},
    {374, BLACK, small, "   Open the sample ADDITION.COD with F3 and run it with F9."},
    {391, BLUE, small, "  Report problems and ask for newer versions and more information"},
    {405, BLUE, small, "               through the issue tracker of the project."},
};

// Centred at x = getmaxx / 2; the label and the company name share y = 196,
// their padding putting one left and the other right of the centre.
const placed_text ABOUT_TEXTS[] = {
    {156, BLACK, small, "8085 Microprocessor Simulator"},
    {175, BLACK, small, "Version 1.0"},
    {196, BLACK, small, " Developed At :                   "},
    {215, BLACK, small, "Programmed By"},
    {196, BLUE, small, "              Quenfield"},
    {234, BLUE, small, "the 8085 Microprocessor"},
    {249, BLUE, small, "Simulator project team,"},
    {264, BLUE, small, "in C++ with SDL2"},
    {286, MAGENTA, small, "Learn the 8085 one click at a time"},
};

void set_font(text_font f) {
  if (f == bitmap)
    bitmap_text_style();
  else
    large_text_style();
}

void draw_texts(const placed_text* t, int n, int x) {
  for (int i = 0; i < n; i++) {
    set_font(t[i].font);
    setcolor(t[i].color);
    outtextxy(x, t[i].y, t[i].text);
  }
}

// ESC closes the window as it closes every box; other keys are dropped, so
// none acts once the window has gone.
void wait_for(button& close) {
  while (!close.isclicked(&mptr) && !take_escape()) {
    MouseInfo(&mptr);
    showtime();
  }
}


}  // namespace

void display_help() {
  button close(getmaxx() - 66, 52, getmaxx() - 53, 65, "X", button::button_count);
  const int right = getmaxx() - 50;
  const int bottom = getmaxy() - 58;
  setfillstyle(SOLID_FILL, BLUE);
  bar(50, 50, right, 67);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(50, 67, right, bottom);
  bevel(50, 50, right, bottom, true, bottom_left::to_bottom_edge);

  setcolor(WHITE);
  large_text_style();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(320, 56, "How to use 8085 Simulator");
  usual_text_style();
  close.draw();

  settextjustify(LEFT_TEXT, TOP_TEXT);
  draw_texts(HELP_TEXTS, sizeof HELP_TEXTS / sizeof HELP_TEXTS[0], HELP_TEXT_X);
  usual_text_style();
  MouseShow();
  wait_for(close);
}

void display_about() {
  const int x = getmaxx() / 2;
  const int y = getmaxy() / 2;
  setfillstyle(SOLID_FILL, BLUE);
  bar(x - 130, y - 116, x + 130, y - 100);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x - 130, y - 100, x + 130, y + 100);
  bevel(x - 130, y - 117, x + 130, y + 100, true);

  settextjustify(CENTER_TEXT, CENTER_TEXT);
  large_text_style();
  setcolor(WHITE);
  outtextxy(x, y - 111, "About Developers");
  draw_texts(ABOUT_TEXTS, sizeof ABOUT_TEXTS / sizeof ABOUT_TEXTS[0], x);

  button ok(x - 30, y + 68, x + 30, y + 85, "OK", button::button_count);
  ok.draw();
  usual_text_style();
  MouseShow();
  wait_for(ok);
}
