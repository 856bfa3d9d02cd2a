// The commands behind the menu items and the hot keys. Both routes leave
// `flag` and the main loop's ctr as they found them, except that a menu
// command closes its pull-down first and a hot key closes a pull-down of
// its own menu only.
#pragma once

// Menu route: the left button is down; runs the command of item *ctr of the
// open menu `flag`, if that pair names one.
void menu_command(int* ctr);

// Key route: the code of one key read at the main screen (a plain
// character, or the second byte of an extended key). Codes outside the key
// table are dropped; a plain character with a listed code acts as its key.
void key_command(int code, int* ctr);

// The window's close button, taken at the main screen: as Alt-X, with an
// open pull-down closed first. The ESC that came with the request (it ended
// whatever was waiting or running) and any keys typed ahead are dropped, so
// none answers the question.
void close_command(int* ctr);
