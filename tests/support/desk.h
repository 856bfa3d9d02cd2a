// The screen as start-up leaves it and the simulator's main loop, with
// clicks by keypad, for the tests of the sheets, the keypads and the shell.
// Header only: the scenario library links no system module.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#include "app/SIM.h"
#include "keypad/builders.h"
#include "keypad/keypad.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "sheets/codesheet.h"
#include "sheets/datasheet.h"
#include "sheets/mnemonics.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "ui/MOUSE.h"

namespace desk {

// The keypads' areas on screen, for clicks by caption.
using picture::area;
constexpr area INSTRUCTIONS{340, 100, 492, 394};
constexpr area REGISTERS{520, 100, 615, 134};
constexpr area PAIRS{545, 150, 615, 184};
constexpr area DIGITS{520, 200, 615, 274};
constexpr area CONDITIONS{570, 290, 615, 364};
constexpr area CODING_SHEET{15, 62, 165, 416};
constexpr area DATA_SHEET{200, 62, 262, 416};
// The menu titles and the pull-downs under them.
constexpr area MENU_BAR{0, 10, 300, 35};
constexpr area PULL_DOWNS{0, 32, 330, 140};
// Where "Program Executed" shows after a run, and the step run's prompt.
constexpr area DONE_BOX{340, 424, 492, 474};
constexpr area STEP_BOX{170, 200, 470, 280};

// The whole screen as start-up draws it, the keypads at rest.
inline void draw() { initialise(&mptr, 1); }

// The simulator's own main loop on that screen, until the script is used up.
inline void run() {
  draw();
  main_loop();
}

// Clicks: a hand's click (held 50 ms) or a quick tap whose press and
// release both fall between two polls.
inline scenario::script& click(scenario::script& s, const char* caption, area a) {
  return s.click_caption(caption, a.left, a.top, a.right, a.bottom);
}
inline scenario::script& tap_at(scenario::script& s, int x, int y) { return s.move(x, y).press(1).release().wait(30); }
inline scenario::script& tap(scenario::script& s, const char* caption, area a) {
  scenario::script::step move;
  move.kind = scenario::script::step::caption_move;
  move.caption = caption;
  move.left = a.left;
  move.top = a.top;
  move.right = a.right;
  move.bottom = a.bottom;
  s.steps.push_back(move);
  return s.press(1).release().wait(30);
}

// Clicks the buttons named by the words of text, each word a keypad letter
// and a caption: i instructions, r registers, p pairs, d digits,
// c conditions. "i:MVI r:A d:0 d:5" builds MVI A,05H.
inline scenario::script& clicks(scenario::script& s, const std::string& text) {
  std::istringstream words(text);
  std::string w;
  while (words >> w) {
    const std::string caption = w.substr(2);
    switch (w[0]) {
      case 'i': click(s, caption.c_str(), INSTRUCTIONS); break;
      case 'r': click(s, caption.c_str(), REGISTERS); break;
      case 'p': click(s, caption.c_str(), PAIRS); break;
      case 'd': click(s, caption.c_str(), DIGITS); break;
      case 'c': click(s, caption.c_str(), CONDITIONS); break;
    }
  }
  return s;
}

// A menu's item chosen by clicks: its title, then the item.
inline scenario::script& menu_item(scenario::script& s, const char* title, const char* item) {
  click(s, title, MENU_BAR);
  return click(s, item, PULL_DOWNS);
}

// Whether the text has been drawn inside the area, checked in the child
// where the text log is.
inline bool shown(const char* text, const area& a = picture::WHOLE_SCREEN) {
  return screen::find_text(text, a.left, a.top, a.right, a.bottom) != nullptr;
}

// Which buttons take clicks now: the instruction keypad as "all", "none" or
// a count, the others by caption.
inline std::string enabled() {
  int instructions = 0;
  for (const button& b : but) instructions += b.disable_status == 0;
  std::string s = "instr[";
  s += instructions == INSTRUCTION_BUTTONS ? "all" : instructions == 0 ? "none" : std::to_string(instructions);
  s += "]";
  const auto keypad = [&s](const char* name, const button* b, int n) {
    s += std::string(" ") + name + "[";
    bool first = true;
    for (int k = 0; k < n; ++k) {
      if (b[k].disable_status) continue;
      if (!first) s += " ";
      s += b[k].caption;
      first = false;
    }
    s += "]";
  };
  keypad("regs", regbut, REGISTER_BUTTONS);
  keypad("pairs", regpairbut, PAIR_BUTTONS);
  keypad("digits", numberbut, DIGIT_BUTTONS);
  keypad("conds", jumpbut, CONDITION_BUTTONS);
  return s;
}

// Puts the instruction of these bytes on the Coding Sheet as its builder
// does, without the clicks.
inline void enter(std::initializer_list<unsigned char> bytes) {
  const unsigned char* b = bytes.begin();
  const instr_text t = instruction_text(b[0], bytes.size() > 1 ? b[1] : 0, bytes.size() > 2 ? b[2] : 0);
  sheet1.addmnemo(t.mnemonic);
  for (const char* p = t.operand; *p; ++p) sheet1.addoperand(p);
  sheet1.add(b[0]);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    sheet1.addmnemo(" ");
    sheet1.add(b[i]);
  }
}

// The program list, one [mnemonic|operand|opcode] per byte ("--" pending).
inline std::string listing() {
  std::string s;
  for (const opcode_list* n = sheet1.head->next; n; n = n->next) {
    char opcd[4];
    if (n->opcd == OPCD_PENDING)
      std::snprintf(opcd, sizeof opcd, "--");
    else
      std::snprintf(opcd, sizeof opcd, "%02X", static_cast<unsigned>(n->opcd & 0xFF));
    s += std::string("[") + n->mnemonic + "|" + n->operand + "|" + opcd + "]";
  }
  return s;
}

}  // namespace desk
