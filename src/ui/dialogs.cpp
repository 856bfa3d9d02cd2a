#include "ui/dialogs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"
#include "ui/bevel.h"
#include "ui/filelist.h"
#include "ui/savedarea.h"
#include "ui/textstyle.h"

namespace {

constexpr const char* EXTENSION = ".COD";
constexpr int MAX_TYPED = 8;  // characters of a name before the extension
constexpr int TITLE_STRIP = 18;

constexpr unsigned REFUSAL_HZ = 500, REFUSAL_MS = 50;

// Cursor blink in hundredths of a second: shown for the first half of each
// period, hidden for the second.
constexpr int BLINK_ON = 50, BLINK_PERIOD = 100;
constexpr char CURSOR_GLYPH[] = "\xB3";  // vertical bar of the PC character set

constexpr int MESSAGE_MARGIN = 8;  // each side of a message's line

constexpr const char* SAVE_QUESTION = "Save The Changed Program?";
// The answers' buttons, each captioned with its key, in a row under the
// question.
struct answer_button {
  const char* caption;
  save_answer answer;
};
constexpr answer_button SAVE_ANSWERS[] = {{"Y Save", save_answer::save},
                                          {"N Discard", save_answer::discard},
                                          {"ESC Cancel", save_answer::cancel}};
constexpr int ANSWER_WIDTH = 84, ANSWER_GAP = 14, ANSWER_HEIGHT = 20, ANSWER_BELOW = 10;

void field_text_style() {
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  bitmap_text_style();
}

// Hundredths of a second since midnight.
long hundredths_now() {
  time_of_day t;
  gettime(&t);
  return hundredths(t);
}

// Shows the typed characters followed by the extension; x gets the
// extension appended, as the accepted name will have it.
void redraw_field(int posx, int posy, char* x) {
  MouseHide();
  setfillstyle(SOLID_FILL, WHITE);
  bar(posx - 7, posy - 4, posx + 107, posy + 11);
  std::strcat(x, EXTENSION);
  setcolor(BLACK);
  field_text_style();
  outtextxy(posx, posy + 5, x);
  MouseShow();
}

void draw_cursor(int posx, int posy, int count, int colour) {
  MouseHide();
  setcolor(colour);
  outtextxy(posx + 8 * count - 3, posy + 4, CURSOR_GLYPH);
  MouseShow();
}

bool is_name_character(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '\\';
}

// The empty box: a blue strip over a grey body, raised. Leaves the text
// style and colour set for the message.
void draw_box(int x1, int y1, int x2, int y2) {
  setfillstyle(SOLID_FILL, BLUE);
  bar(x1, y1, x2, y1 + TITLE_STRIP);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x1, y1 + TITLE_STRIP, x2, y2);
  bevel(x1, y1, x2, y2, true);
  setcolor(BLACK);
  large_text_style();
  settextjustify(CENTER_TEXT, CENTER_TEXT);
}

// The press that led to a box must not answer it.
void wait_all_buttons_up() {
  do {
    showtime();
    MouseInfo(&mptr);
  } while (mptr.Button != 0);
}

void wait_press_or_key() {
  do {
    showtime();
    MouseInfo(&mptr);
  } while (mptr.Button == 0 && !kbhit());
}

void close_box(const saved_area& under) {
  MouseHide();
  under.restore();
  usual_text_style();
  MouseShow();
}

// text as it fits between the margins of a box at `at`, cut with "...".
std::string fitted(const msgbox_place& at, const char* text) {
  std::string cut = text;
  if (msgbox_fits(at, text)) return cut;
  while (!cut.empty() && !msgbox_fits(at, (cut + "...").c_str())) cut.pop_back();
  return cut + "...";
}

// Two lines in the body of a box at `at`, a third of its height apart.
void two_lines(const msgbox_place& at, const char* first, const char* second) {
  const int body = at.y1 + TITLE_STRIP, third = (at.y2 - body) / 3;
  const std::string a = fitted(at, first), b = fitted(at, second);
  draw_box(at.x1, at.y1, at.x2, at.y2);
  outtextxy((at.x1 + at.x2) / 2, body + third, a.c_str());
  outtextxy((at.x1 + at.x2) / 2, body + 2 * third, b.c_str());
}

bool is_key(int c, char letter) { return std::toupper(c) == letter; }

bool inside(const msgbox_place& at, const mousedata& m) {
  return m.X >= at.x1 && m.X <= at.x2 && m.Y >= at.y1 && m.Y <= at.y2;
}

}  // namespace

void msgbox(int x1, int y1, int x2, int y2, const char* msg) {
  MouseHide();
  saved_area under(x1, y1, x2, y2);
  draw_box(x1, y1, x2, y2);
  outtextxy((x1 + x2) / 2, (y1 + y2) / 2 + 5, msg);
  MouseShow();

  wait_all_buttons_up();
  // The closing key stays in the buffer for the caller.
  wait_press_or_key();
  close_box(under);
}

void msgbox(const msgbox_place& at, const char* msg, const char* detail) {
  MouseHide();
  saved_area under(at.x1, at.y1, at.x2, at.y2);
  two_lines(at, msg, detail);
  MouseShow();

  wait_all_buttons_up();
  wait_press_or_key();
  close_box(under);
}

namespace {

// The button of SAVE_ANSWERS[i], the row of them centred in FILE_MESSAGE_BOX
// above bottom; its ID is i + 1.
button answer_key(int i, int bottom) {
  constexpr int count = static_cast<int>(std::size(SAVE_ANSWERS));
  const msgbox_place& at = FILE_MESSAGE_BOX;
  const int first = (at.x1 + at.x2 - count * ANSWER_WIDTH - (count - 1) * ANSWER_GAP) / 2;
  const int left = first + i * (ANSWER_WIDTH + ANSWER_GAP);
  return button(left, bottom - ANSWER_HEIGHT, left + ANSWER_WIDTH - 1, bottom, SAVE_ANSWERS[i].caption, i + 1);
}

}  // namespace

save_answer ask_to_save() {
  const msgbox_place& at = FILE_MESSAGE_BOX;
  MouseHide();
  saved_area under(at.x1, at.y1, at.x2, at.y2);
  draw_box(at.x1, at.y1, at.x2, at.y2);
  const int body = at.y1 + TITLE_STRIP, bottom = at.y2 - ANSWER_BELOW;
  outtextxy((at.x1 + at.x2) / 2, (body + bottom - ANSWER_HEIGHT) / 2, SAVE_QUESTION);
  button answers[] = {answer_key(0, bottom), answer_key(1, bottom), answer_key(2, bottom)};
  static_assert(std::size(answers) == std::size(SAVE_ANSWERS));
  usual_text_style();
  for (button& b : answers) b.draw();
  MouseShow();

  wait_all_buttons_up();
  save_answer answer = save_answer::cancel;
  for (bool answered = false; !answered;) {
    wait_press_or_key();
    if (mptr.Button != 0) {
      if (!inside(at, mptr)) {
        // The press outside stays for nobody: the main loop must not take
        // it as a click on what lies there.
        wait_all_buttons_up();
        break;
      }
      for (button& b : answers)
        if (b.isclicked(&mptr)) {
          answer = SAVE_ANSWERS[b.ID - 1].answer;
          answered = true;
        }
      // A press beside the buttons answers nothing; its release must not either.
      wait_all_buttons_up();
      continue;
    }
    const int c = getch();
    if (c == KEY_EXTENDED) {
      getch();  // no function or cursor key answers
    } else if (c == KEY_ESC) {
      break;
    } else if (is_key(c, 'Y') || is_key(c, 'N')) {
      answer = is_key(c, 'Y') ? save_answer::save : save_answer::discard;
      answered = true;
    }
  }
  close_box(under);
  return answer;
}

notice_box::notice_box(const msgbox_place& at, const char* msg) {
  MouseHide();
  under_ = std::make_unique<saved_area>(at.x1, at.y1, at.x2, at.y2);
  draw_box(at.x1, at.y1, at.x2, at.y2);
  outtextxy((at.x1 + at.x2) / 2, (at.y1 + at.y2) / 2 + 5, msg);
  usual_text_style();
  MouseShow();
}

notice_box::~notice_box() { close_box(*under_); }

bool msgbox_fits(const msgbox_place& at, const char* msg) {
  large_text_style();
  const bool fits = textwidth(msg) <= at.x2 - at.x1 - 2 * MESSAGE_MARGIN;
  usual_text_style();
  return fits;
}

namespace {

// The file-name window: the name field with OK and Cancel on the left, the
// folder's program files listed on the right.
constexpr int WINDOW_HALF_WIDTH = 220, WINDOW_ABOVE = 32, WINDOW_BELOW = 98;
constexpr int FIELD_LEFT = 175, FIELD_RIGHT = 290, FIELD_TOP = 20, FIELD_BOTTOM = 36;
constexpr int LIST_LEFT = 305, LIST_MARGIN = 10;
constexpr int OK_LEFT = 46, CANCEL_LEFT = 186, ANSWER_WIDE = 75, ANSWERS_TOP = 56, ANSWERS_TALL = 17;
constexpr int HINT_LEFT = 10, HINT_TOP = 102;
constexpr const char* LIST_HINT = "Up and Down choose a file";
constexpr int PAGE_ROWS = 8;

// The characters typed, and the list beside them.
struct name_entry {
  int posx, posy;  // where the text goes
  char* x;         // the typed characters (see redraw_field); 13 characters
  int count = 0;
  // How much of the extension has been typed after the name: ".COD" typed
  // whole is the name's own, anything else after the '.' is refused.
  int extension_typed = 0;
};

// A name chosen from the list stands in the field as if typed.
void take_name(name_entry& e, const std::string& name) {
  const std::size_t base = name.size() - std::strlen(EXTENSION);
  std::snprintf(e.x, MAX_TYPED + 1, "%s", name.substr(0, base).c_str());
  e.count = static_cast<int>(std::strlen(e.x));
  e.extension_typed = 0;
  redraw_field(e.posx, e.posy, e.x);
}

int scroll_step(int scan) {
  switch (scan) {
    case SCAN_UP: return -1;
    case SCAN_DOWN: return 1;
    case SCAN_PGUP: return -PAGE_ROWS;
    case SCAN_PGDN: return PAGE_ROWS;
    default: return 0;
  }
}

// The entry field with OK and Cancel, and the list: returns 1 with x
// holding NAME.COD (x needs 13 characters), 0 when cancelled. A click on a
// listed name accepts it when opening; when saving it only stands in the
// field, for OK or Enter. Returns with the pointer hidden.
int get_name(int x1, int y1, char* x, bool opening, file_list& list) {
  // x always holds the typed characters and, after a redraw, the
  // extension: at most 8 + 4 characters and the terminator.
  name_entry e{x1 + FIELD_LEFT + 8, y1 + FIELD_TOP + 5, x};
  int clicked = 0;
  x[0] = '\0';
  const text_entry typing;

  button ok(x1 + OK_LEFT, y1 + ANSWERS_TOP, x1 + OK_LEFT + ANSWER_WIDE, y1 + ANSWERS_TOP + ANSWERS_TALL, "OK", 1);
  button cancel(x1 + CANCEL_LEFT, y1 + ANSWERS_TOP, x1 + CANCEL_LEFT + ANSWER_WIDE, y1 + ANSWERS_TOP + ANSWERS_TALL,
                "Cancel", 2);
  ok.draw();
  cancel.draw();
  MouseShow();

  for (;;) {
    // The cursor blinks on the clock, so it looks the same on any machine;
    // each pass draws or erases only at a change of phase.
    long blink_start = hundredths_now();
    bool cursor_shown = false, phase_drawn = false;
    while (!kbhit() && clicked == 0) {
      showtime();
      field_text_style();  // the clock changes both
      const long elapsed = (hundredths_now() - blink_start + HUNDREDTHS_A_DAY) % HUNDREDTHS_A_DAY;
      if (elapsed >= BLINK_PERIOD) {
        blink_start += BLINK_PERIOD * (elapsed / BLINK_PERIOD);
        phase_drawn = false;
      } else if (!phase_drawn) {
        draw_cursor(e.posx, e.posy, e.count, BLACK);
        cursor_shown = phase_drawn = true;
      } else if (cursor_shown && elapsed >= BLINK_ON) {
        draw_cursor(e.posx, e.posy, e.count, WHITE);
        cursor_shown = false;
      }
      MouseInfo(&mptr);
      if (ok.isclicked(&mptr)) {
        clicked = 1;
      } else if (cancel.isclicked(&mptr)) {
        clicked = 2;
      } else if (const int i = list.pressed(&mptr); i >= 0) {
        take_name(e, list.name(i));
        phase_drawn = false;
        if (opening) clicked = 1;
      }
    }

    setcolor(WHITE);
    setfillstyle(SOLID_FILL, WHITE);
    const int c = clicked ? -1 : getch();

    if (c == KEY_ENTER || clicked == 1) {
      x[e.count] = '\0';
      std::strcat(x, EXTENSION);
      for (char* p = x; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
      MouseHide();
      return 1;
    }
    if (c == KEY_ESC || clicked == 2) {
      MouseHide();
      return 0;
    }
    if (c == KEY_EXTENDED) {
      // Up, Down and the page keys move through the list; no other function
      // or cursor key means anything here.
      const int step = scroll_step(getch());
      if (step != 0 && list.move(step)) take_name(e, list.name(list.chosen()));
    } else if (c == KEY_BACKSPACE && e.extension_typed > 0) {
      --e.extension_typed;  // the field shows the extension anyway
    } else if (e.extension_typed > 0 || c == EXTENSION[0]) {
      const bool goes_on = EXTENSION[e.extension_typed] != '\0' && std::toupper(c) == EXTENSION[e.extension_typed];
      if (goes_on)
        ++e.extension_typed;
      else
        beep(REFUSAL_HZ, REFUSAL_MS);
    } else if (c == KEY_BACKSPACE && e.count > 0) {
      --e.count;
      x[e.count] = '\0';
      redraw_field(e.posx, e.posy, x);
      list.unchoose();
    } else if (e.count == MAX_TYPED) {
      // A full field drops further characters silently.
    } else if (is_name_character(c)) {
      x[e.count] = static_cast<char>(c);
      x[e.count + 1] = '\0';
      redraw_field(e.posx, e.posy, x);
      ++e.count;
      list.unchoose();
    } else {
      beep(REFUSAL_HZ, REFUSAL_MS);
    }
  }
}

}  // namespace

char* modal_window(int* x) {
  static char file_name[13];

  const int x1 = getmaxx() / 2 - WINDOW_HALF_WIDTH, x2 = getmaxx() / 2 + WINDOW_HALF_WIDTH;
  const int y1 = getmaxy() / 2 - WINDOW_ABOVE, y2 = getmaxy() / 2 + WINDOW_BELOW;
  const int top = y1 - TITLE_STRIP;

  MouseHide();
  saved_area under(x1, top, x2, y2);

  const char* title = "";
  switch (*x) {
    case OPEN_MODE: title = "Opening A File"; break;
    case SAVE_MODE: title = "Saving a File"; break;
    case SAVE_AS_MODE: title = "Save As..."; break;
  }
  setfillstyle(SOLID_FILL, BLUE);
  bar(x1, top, x2, y1);
  setcolor(WHITE);
  bitmap_text_style();
  settextjustify(LEFT_TEXT, TOP_TEXT);
  outtextxy(x1 + 5, y1 - 12, title);

  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x1, y1, x2, y2);
  bevel(x1, top, x2, y2, true);

  setcolor(BLACK);
  outtextxy(x1 + 10, y1 + 25, "Enter the File name ");

  // The entry field, sunken.
  setfillstyle(SOLID_FILL, WHITE);
  bar(x1 + FIELD_LEFT + 1, y1 + FIELD_TOP + 1, x1 + FIELD_RIGHT, y1 + FIELD_BOTTOM);
  setcolor(BLACK);
  line(x1 + FIELD_LEFT, y1 + FIELD_TOP, x1 + FIELD_RIGHT, y1 + FIELD_TOP);
  line(x1 + FIELD_LEFT, y1 + FIELD_TOP, x1 + FIELD_LEFT, y1 + FIELD_BOTTOM);

  file_list list(x1 + LIST_LEFT, y1 + LIST_MARGIN, x2 - LIST_MARGIN, y2 - LIST_MARGIN, program_file_names());
  list.draw();
  if (list.size() > 0) {
    setcolor(DARKGRAY);
    bitmap_text_style();
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(x1 + HINT_LEFT, y1 + HINT_TOP, LIST_HINT);
  }
  usual_text_style();

  const int accepted = get_name(x1, y1, file_name, *x == OPEN_MODE, list);

  under.restore();
  usual_text_style();
  MouseShow();
  return accepted ? file_name : nullptr;
}
