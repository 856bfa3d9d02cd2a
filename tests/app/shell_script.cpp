/*
 * Drives the whole simulator for tests: clicks are added to a scenario script, while the program
 * text and the counts of enabled buttons are read from the simulator's globals, so both describe
 * its state at the moment of the call.
 */
#include "shell_script.h"

#include <cstdio>

#include "app/SIM.h"
#include "keypad/keypad.h"
#include "sheets/codesheet.h"

namespace shell_test {

scenario::script& mvi_a_05_hlt(scenario::script& s) { return clicks(s, "i:MVI r:A d:0 d:5 i:HLT"); }

std::string listing() {
  std::string out;
  // The walk starts behind the head node, which holds no entry of its own, so an empty program
  // gives an empty string.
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

namespace {

int enabled(const button* b, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += b[i].disable_status == 0;
  return count;
}

}  // namespace

std::string keypad_states() {
  return "but " + std::to_string(enabled(but, 60)) + " reg " + std::to_string(enabled(regbut, 8)) +
         " pair " + std::to_string(enabled(regpairbut, 5)) + " digit " +
         std::to_string(enabled(numberbut, 16)) + " cond " + std::to_string(enabled(jumpbut, 8)) +
         " exit " + std::to_string(exitbut.disable_status == 0);
}

void whole_program() {
  initialise(&mptr, 0);
  main_loop();
}

}  // namespace shell_test
