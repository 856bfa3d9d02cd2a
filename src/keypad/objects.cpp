// The screen's global objects, in one file so that they are constructed in
// this order (the registers come first, from the processor model): each
// default-made button takes the next button number, so the exit button is
// 1 and the keypads 2 to 98.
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
