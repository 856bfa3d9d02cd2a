#include "session.h"

#include <algorithm>
#include <cstdio>

#include "core/screen_machine.h"
#include "core/regpanel.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "ui/textstyle.h"

namespace session {

namespace {
constexpr int PANEL_LEFT = REGISTER_PANEL_X, PANEL_TOP = REGISTER_PANEL_Y;
constexpr int PANEL_RIGHT = PANEL_LEFT + 200, PANEL_BOTTOM = PANEL_TOP + 32;
}

void prepare(const std::vector<unsigned char>& code) {
  // The test program may have run others before forking this scenario.
  screen_machine = machine{};
  usual_text_style();
  showregs();
  std::copy(code.begin(), code.end(), mem + (PROG_START - MEM_BASE));
  mem[PROG_START - MEM_BASE + code.size()] = 0x76;
}

bool box_open() { return screen::pixel((STEP_LEFT + STEP_RIGHT) / 2, STEP_TOP + 2) == BLUE; }

bool panel_current() {
  std::vector<std::uint8_t> before;
  for (int y = PANEL_TOP; y <= PANEL_BOTTOM; ++y)
    for (int x = PANEL_LEFT; x <= PANEL_RIGHT; ++x) before.push_back(screen::pixel(x, y));
  usual_text_style();
  showregs();
  displayregs();
  std::size_t i = 0;
  for (int y = PANEL_TOP; y <= PANEL_BOTTOM; ++y)
    for (int x = PANEL_LEFT; x <= PANEL_RIGHT; ++x)
      if (screen::pixel(x, y) != before[i++]) return false;
  return true;
}

std::string registers(const char* names) {
  std::string s;
  for (const char* n = names; *n; ++n) {
    const std::uint8_t r = *n == 'A'   ? A
                           : *n == 'B' ? B
                           : *n == 'C' ? C
                           : *n == 'D' ? D
                           : *n == 'E' ? E
                           : *n == 'H' ? H
                                       : L;
    char t[8];
    std::snprintf(t, sizeof t, "%s%c=%02X", s.empty() ? "" : " ", *n, r);
    s += t;
  }
  return s;
}

}  // namespace session
