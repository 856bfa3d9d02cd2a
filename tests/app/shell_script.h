// Driving the whole simulator from its start: clicks on the keypads by
// caption, and looks at the Coding Sheet's program and the machine.
// Header only, like desk.h, so any test program can take it in.
#pragma once
#include <cstdio>
#include <string>

#include "app/SIM.h"
#include "keypad/keypad.h"
#include "sheets/codesheet.h"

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
using desk::menu_item;
using desk::shown;
using desk::STEP_BOX;

inline scenario::script& on(scenario::script& s, const area& a, const char* caption) {
  return desk::click(s, caption, a);
}

// Clicks by keypad letter and caption: "i:MVI r:A d:0 d:5" builds MVI A,05H.
using desk::clicks;

// MVI A,05H then HLT, clicked.
inline scenario::script& mvi_a_05_hlt(scenario::script& s) { return clicks(s, "i:MVI r:A d:0 d:5 i:HLT"); }

// The program as "mnemonic operand opcode" per entry, entries joined by
// " | ", continuation entries as their opcode alone.
inline std::string listing() {
  std::string out;
  for (const opcode_list* n = sheet1.head->next; n; n = n->next) {
    if (!out.empty()) out += " | ";
    char opcd[8] = "";  // empty while the opcode is pending
    if (n->opcd >= 0) std::snprintf(opcd, sizeof opcd, "%02X", static_cast<unsigned>(n->opcd));
    if (n->mnemonic[0] == ' ')
      out += opcd;
    else
      out += std::string(n->mnemonic) + (n->operand[0] ? " " : "") + n->operand + " " + opcd;
  }
  return out;
}

// How many buttons of each keypad are enabled: "but 60 reg 0 pair 0 digit 0
// cond 0 exit 1" at rest.
inline std::string keypad_states() {
  const auto enabled = [](const button* b, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i) count += b[i].disable_status == 0;
    return std::to_string(count);
  };
  return "but " + enabled(but, 60) + " reg " + enabled(regbut, 8) + " pair " + enabled(regpairbut, 5) + " digit " +
         enabled(numberbut, 16) + " cond " + enabled(jumpbut, 8) + " exit " +
         std::to_string(exitbut.disable_status == 0);
}

// The simulator from its full start, as main runs it.
inline void whole_program() {
  initialise(&mptr, 0);
  main_loop();
}

}  // namespace shell_test
