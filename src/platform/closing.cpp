/*
 * Latches a close request until the program takes it, sending an ESC along to wake it, and passes
 * the unsaved state to the backend only when it changes.
 */
#include "platform/closing.h"

#include "platform/backend.h"
#include "platform/keyboard.h"

namespace {

bool requested = false;
bool work_unsaved = false;

}  // namespace

namespace closing {

bool take_request() {
  const bool was = requested;
  requested = false;
  return was;
}

void set_unsaved(bool unsaved) {
  if (unsaved == work_unsaved) return;
  work_unsaved = unsaved;
  backend::unsaved_work(unsaved);
}

}  // namespace closing

namespace backend_input {

void close_requested() {
  requested = true;
  key_code(KEY_ESC);
}

}  // namespace backend_input
