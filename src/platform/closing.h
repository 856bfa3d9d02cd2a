// Being asked from outside to end: the window's close button (the window
// manager's), or the page being left in the browser. The program takes the
// request where it can ask about unsaved work; to get there, an ESC goes
// into the keyboard buffer with it, so a wait or a run in progress ends as
// ESC ends it.
#pragma once

namespace closing {

// Whether a close was asked for since the last call.
bool take_request();

// Whether ending now would lose work the user has not saved; the program
// keeps it up to date for a host that asks on its own (the browser, when
// the page is left or reloaded).
void set_unsaved(bool unsaved);

}  // namespace closing
