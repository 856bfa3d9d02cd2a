// The screen's global objects, in one file so that their order is fixed:
// built in this order before main, destroyed in the reverse. The IDs are
// showbutton's to give; construction only counts the buttons, so
// button::button_count stands at 98 when showbutton first runs and becomes
// the exit button's ID.
#include "keypad/keypad.h"
#include "sheets/codesheet.h"
#include "sheets/datasheet.h"

button exitbut;
button but[INSTRUCTION_BUTTONS];
button regbut[REGISTER_BUTTONS];
button regpairbut[PAIR_BUTTONS];
button numberbut[DIGIT_BUTTONS];
button jumpbut[CONDITION_BUTTONS];
codesheet sheet1;
datasheet sheet2;
