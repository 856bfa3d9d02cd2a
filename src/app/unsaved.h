// Asking before the program on the Coding Sheet is let go of (Quit, the
// exit button, New, Open, or anything else that replaces or drops it).
#pragma once

// Whether the caller may go on and drop the program. True at once, with
// nothing drawn, when the sheet has no unsaved work (sheet1.unsaved()).
// Otherwise a box asks: Y saves it as F2 does, dialog included, and says
// true only if the file was written; N says true; ESC or a press outside
// the box says false, and everything stays as it was.
bool may_discard_program();
