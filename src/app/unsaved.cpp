#include "app/unsaved.h"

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

}  // namespace

bool may_discard_program() {
  if (!sheet1.unsaved()) return true;
  switch (ask_to_save()) {
    case save_answer::save: return saved();
    case save_answer::discard: return true;
    case save_answer::cancel: return false;
  }
  return false;
}
