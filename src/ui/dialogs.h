// Modal windows: each saves the screen it covers, owns the input until the
// user answers, keeps the clock going and puts the screen back exactly.
#pragma once

// One line of text in a window over (x1, y1)-(x2, y2). Opens only after all
// mouse buttons are up; closes on any button or any key, leaving the key
// unread for the caller.
void msgbox(int x1, int y1, int x2, int y2, const char* msg);

// What the file-name window is opened for; it picks the window's title.
enum file_dialog_mode { OPEN_MODE = 2, SAVE_MODE = 3, SAVE_AS_MODE = 4 };

// The file-name window; *x, a file_dialog_mode, picks the title.
// Returns the accepted name, upper case with ".COD" added, or null when the
// user cancelled. The name stays valid until the next call.
char* modal_window(int* x);

// The entry field with OK and Cancel inside the file-name window; the text
// goes at (posx, posy). Returns 1 with x holding NAME.COD (x needs 13
// characters), 0 when cancelled. Returns with the pointer hidden.
int gettext(int posx, int posy, char* x);
