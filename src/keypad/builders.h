// The instruction builders: each takes the index of the clicked instruction
// button, leads the user through the operand clicks with only the valid
// buttons enabled, and appends the instruction to the Coding Sheet, one
// entry per byte. Each is entered and returns with the instruction keypad
// enabled and the operand keypads disabled.
#pragma once
#include "keypad/keypad.h"

void ins(int id);     // no operand
void insR(int id);    // one register
void insRR(int id);   // MOV
void insRP(int id);   // one register pair
void insD8(int id);   // an 8-bit value or port, MVI with its register first
void insA16(int id);  // a 16-bit address or value, with a condition or a pair first
void insmsc(int id);  // LDAX, STAX, Rc, RST

// Enables group gr_id and waits for a click on one of its enabled buttons
// (wait_click); returns that button's ID, or CANCELLED when ESC ended the
// wait. A builder whose wait is cancelled adds nothing and leaves the
// keypads at rest.
constexpr int CANCELLED = 0;  // no button's ID
int getclickedvalue(int gr_id);

// The bytes the instruction of button `index` adds to the Coding Sheet.
int instruction_bytes(int index);

// The builder of each instruction button; Undo, at UNDO_INDEX, has none
// (the main loop calls sheet1.undo()).
extern void (*const instruction_builders[INSTRUCTION_COUNT])(int index);
