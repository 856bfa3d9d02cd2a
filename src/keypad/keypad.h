// The five keypads: their captions, places and IDs, and the numbered groups
// by which whole keypads, or parts of them, are enabled and disabled.
//
// IDs carry the 8085 encoding: a register button's ID - 100 is the register
// code (B 0 ... L 5, M 6, A 7), a pair's ID - 200 the pair code (SP and PSW
// both 3), a digit's ID - 300 its value, a condition's ID - 400 the
// condition code (NZ 0 ... M 7).
#pragma once
#include "ui/BUTTON.h"

constexpr int INSTRUCTION_COUNT = 59;  // the instruction buttons before Undo
constexpr int UNDO_INDEX = INSTRUCTION_COUNT;
constexpr int INSTRUCTION_BUTTONS = INSTRUCTION_COUNT + 1;
constexpr int REGISTER_BUTTONS = 8, PAIR_BUTTONS = 5, DIGIT_BUTTONS = 16, CONDITION_BUTTONS = 8;

constexpr int REGISTER_ID = 100, PAIR_ID = 200, DIGIT_ID = 300, CONDITION_ID = 400;
constexpr int REG_M_ID = 106, REG_A_ID = 107;
constexpr int PAIR_SP_PSW_ID = 203;

// Index of each register and pair button in its keypad.
enum register_index { REG_A, REG_B, REG_C, REG_D, REG_E, REG_H, REG_L, REG_M };
enum pair_index { PAIR_B, PAIR_D, PAIR_H, PAIR_SP, PAIR_PSW };

// The groups. 22, 33 and 44 only enable (part of the keypad that 2, 3 and 4
// disable whole).
enum keypad_groups {
  GROUP_INSTRUCTIONS = 1,
  GROUP_REGISTERS = 2,
  GROUP_REGISTERS_NOT_M = 22,  // A-L: the source of MOV
  GROUP_PAIRS = 3,             // enables B, D, H, SP; disables all five
  GROUP_PAIRS_BD = 33,
  GROUP_DIGITS = 4,
  GROUP_DIGITS_0_7 = 44,  // RST
  GROUP_CONDITIONS = 5
};

// Caption tables; button k of a keypad shows entry k. `instruction` ends
// with a null pointer. The condition keypad shows CONDITION_NAME
// (core/opcodes.h), its buttons being in the order of the condition codes.
extern const char* instruction[INSTRUCTION_BUTTONS + 1];
extern const char* registers[REGISTER_BUTTONS];
extern const char* regpair[PAIR_BUTTONS];
extern const char* number[DIGIT_BUTTONS];

// Defined by the shell, with the two sheets, in one file so that they are
// constructed in this order: exitbut, but, regbut, regpairbut, numberbut,
// jumpbut.
extern button exitbut;
extern button but[INSTRUCTION_BUTTONS];
extern button regbut[REGISTER_BUTTONS];
extern button regpairbut[PAIR_BUTTONS];
extern button numberbut[DIGIT_BUTTONS];
extern button jumpbut[CONDITION_BUTTONS];

// Sets up and draws every keypad from (x, y) (the shell passes 340, 100)
// and the exit button, whose ID is the current button::button_count. Every
// button is enabled afterwards.
void showbutton(int x, int y);
// Disables the buttons of group 1-5, drawing colour set to WHITE first;
// enables those of 1, 2, 22, 3, 33, 4, 44 or 5. Other numbers do nothing, and
// a button already in the wanted state is not redrawn.
void disable_grp(int gr_id);
void enable_grp(int gr_id);

// The keypad array that a group's clicks are looked for in; empty for an
// unknown group.
std::span<button> group_array(int gr_id);

// The caption of the register with this ID (A for 107).
const char* register_caption(int id);
