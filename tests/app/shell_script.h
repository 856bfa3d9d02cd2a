// Driving the whole simulator from its start: clicks on the keypads by
// caption, and looks at the Coding Sheet's program and the machine.
#pragma once
#include <string>

#include "support/desk.h"
#include "support/scenario.h"

namespace shell_test {

// The keypads' rectangles, so that a caption shared by two keypads ("A",
// "C", "D") is found on the intended one.
using desk::area;
using desk::CONDITIONS;
using desk::DIGITS;
using desk::INSTRUCTIONS;
using desk::PAIRS;
using desk::REGISTERS;

// The menus, the sheet and the boxes the commands draw.
using desk::DATA_SHEET;
using desk::DONE_BOX;
using desk::MENU_BAR;
using desk::STEP_BOX;
using desk::menu_item;
using desk::shown;

inline scenario::script& on(scenario::script& s, const area& a, const char* caption) { return desk::click(s, caption, a); }

// Clicks by keypad letter and caption: "i:MVI r:A d:0 d:5" builds MVI A,05H.
using desk::clicks;

// MVI A,05H then HLT, clicked.
scenario::script& mvi_a_05_hlt(scenario::script& s);

// The program as "mnemonic operand opcode" per entry, entries joined by
// " | ", continuation entries as their opcode alone.
std::string listing();

// How many buttons of each keypad are enabled: "but 60 reg 0 pair 0 digit 0
// cond 0 exit 1" at rest.
std::string keypad_states();

// The simulator from its full start, as main runs it.
void whole_program();

}  // namespace shell_test
