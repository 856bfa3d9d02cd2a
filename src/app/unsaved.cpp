#include "app/unsaved.h"

#include "platform/closing.h"
#include "platform/keyboard.h"
#include "sheets/codesheet.h"
#include "ui/dialogs.h"

namespace {

// Y: the key that closed "File Saved Successfully" is the answer's, not a
// first key for the command that goes on (it would cancel Open's dialog).
bool saved() {
  if (!sheet1.file_save(SAVE_MODE)) return false;
  if (kbhit() && getch() == KEY_EXTENDED) getch();
  return true;
}

bool answer_lets_go() {
  switch (ask_to_save()) {
    case save_answer::save: return saved();
    case save_answer::discard: return true;
    case save_answer::cancel: return false;
  }
  return false;
}

}  // namespace

// Once the user lets the work go, the browser must not ask again as the
// program ends.
bool may_discard_program() {
  if (!sheet1.unsaved()) return true;
  if (!answer_lets_go()) return false;
  closing::set_unsaved(false);
  return true;
}
