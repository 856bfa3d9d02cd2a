// Modal windows: each saves the screen it covers, owns the input until the
// user answers, keeps the clock going and puts the screen back exactly.
#pragma once
#include <memory>

#include "ui/savedarea.h"

// One line of text in a window over (x1, y1)-(x2, y2). Opens only after all
// mouse buttons are up; closes on any button or any key, leaving the key
// unread for the caller.
void msgbox(int x1, int y1, int x2, int y2, const char* msg);

// The places message boxes share, so that related messages come up alike.
struct msgbox_place {
  int x1, y1, x2, y2;
};

inline void msgbox(const msgbox_place& at, const char* msg) { msgbox(at.x1, at.y1, at.x2, at.y2, msg); }
// Whether msg fits on the line of a box at `at`, with a margin each side,
// in the text style msgbox writes with. Leaves the usual text style set.
bool msgbox_fits(const msgbox_place& at, const char* msg);

// Two lines in one box, closed like msgbox: a message and under it what
// goes with it (a reason), each cut with "..." where it would cross the
// box's margins.
void msgbox(const msgbox_place& at, const char* msg, const char* detail);

// A message box that waits for nothing: it is drawn when made and stays up
// while the caller works on; the screen under it comes back when it goes.
class notice_box {
 public:
  notice_box(const msgbox_place& at, const char* msg);
  ~notice_box();
  notice_box(const notice_box&) = delete;
  notice_box& operator=(const notice_box&) = delete;

 private:
  std::unique_ptr<saved_area> under_;
};

// The answers to ask_to_save: Y, N or ESC in either letter case, or a click
// on the answer's button; a press outside the box is ESC's answer.
enum class save_answer { save, discard, cancel };

// The box at FILE_MESSAGE_BOX that asks whether to save the changed program
// before it is let go of, with a button for each answer, captioned with its
// key. Opens once every mouse button is up; other keys and presses inside
// the box but off the buttons are dropped. Puts the screen back before it
// returns.
save_answer ask_to_save();

// Step mode's program counter, and "Program Executed" after a run.
constexpr msgbox_place PC_BOX = {340, 424, 492, 474};
// A run refused or halted: wider than PC_BOX, on the same line.
constexpr msgbox_place RUN_REFUSED_BOX = {300, 424, 532, 474};
// The program files' messages, and why no shell ran.
constexpr msgbox_place FILE_MESSAGE_BOX = {169, 207, 469, 289};
// A file message with its reason on a second line: wider, on the same
// centre, so that a reason is seldom cut.
constexpr msgbox_place FILE_REASON_BOX = {70, 207, 569, 289};

// What the file-name window is opened for; it picks the window's title.
enum file_dialog_mode { OPEN_MODE = 2, SAVE_MODE = 3, SAVE_AS_MODE = 4 };

// The file-name window; *x, a file_dialog_mode, picks the title. Beside
// the name field it lists the folder's program files (ui/filelist.h): Up,
// Down and the page keys choose one into the field; a click on one opens
// it when opening, and stands it in the field when saving.
// Returns the accepted name, upper case with ".COD" added, or null when the
// user cancelled. The name stays valid until the next call.
char* modal_window(int* x);
