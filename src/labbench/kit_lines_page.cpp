#include "labbench/kit_lines_page.h"
#include "labbench/panel.h"

#include <cstdio>

#include "core/machine.h"
#include "platform/graphics.h"
#include "platform/side.h"
#include "ui/BUTTON.h"
#include "ui/bevel.h"
#include "ui/textstyle.h"

namespace kit_lines_page {

namespace {

using namespace ::panel;
constexpr box LINES{4, 4, 315, 160};
constexpr box VECTORS{4, 164, 315, 300};
constexpr box TAKEN{4, 304, 315, 382};
constexpr box SERIAL{4, 386, 315, 476};

// The five lines in the order of their priority, as the buttons stand.
constexpr interrupt_line ORDER[5] = {interrupt_line::trap, interrupt_line::rst75, interrupt_line::rst65,
                                     interrupt_line::rst55, interrupt_line::intr};
constexpr const char* CAPTION[5] = {"TRAP", "RST 7.5", "RST 6.5", "RST 5.5", "INTR"};
constexpr std::uint8_t RST_OPCODE = 0xC7, CALL_OPCODE = 0xCD;  // RST 0, CALL
constexpr int LINE_TOP = LINES.top + STRIP + 8, LINE_BOTTOM = LINE_TOP + 18;
constexpr int HOLD_TOP = LINE_BOTTOM + 4, HOLD_BOTTOM = HOLD_TOP + 14;
int line_left(int i) { return 10 + i * 61; }

button devices_button{190, 6, 246, 20, "Devices", 0};
button bench_button{250, 6, 310, 20, "Bench", 0};
button intr_button{236, HOLD_BOTTOM + 35, 310, HOLD_BOTTOM + 49, "", 0};

bool interrupt_lines::*member(interrupt_line l) {
  switch (l) {
    case interrupt_line::trap: return &interrupt_lines::trap;
    case interrupt_line::rst75: return &interrupt_lines::rst75;
    case interrupt_line::rst65: return &interrupt_lines::rst65;
    case interrupt_line::rst55: return &interrupt_lines::rst55;
    default: return &interrupt_lines::intr;
  }
}
// RST 7.5 takes edges: a held level would be one interrupt, so it has no Hold.
bool holds(interrupt_line l) { return l != interrupt_line::rst75; }

void face(int l, int t, int r, int b, const char* caption, int colour) {
  button k{l, t, r, b, caption, 0};
  k.color = static_cast<std::int16_t>(colour);
  usual_text_style();
  k.draw();
}

bool inside(int l, int t, int r, int b, int x, int y) { return x >= l && x <= r && y >= t && y <= b; }

void draw_lines(const panel& p, const machine& m) {
  title_box(LINES, "Interrupts");
  usual_text_style();
  devices_button.draw();
  bench_button.draw();
  const interrupt_lines up = p.lines();
  for (int i = 0; i < 5; ++i) {
    const int l = line_left(i);
    face(l, LINE_TOP, l + 56, LINE_BOTTOM, CAPTION[i], up.*member(ORDER[i]) ? YELLOW : LIGHTGRAY);
    if (holds(ORDER[i]))
      face(l, HOLD_TOP, l + 56, HOLD_BOTTOM, p.held.*member(ORDER[i]) ? "Held" : "Hold",
           p.held.*member(ORDER[i]) ? YELLOW : LIGHTGRAY);
  }
  const interrupt_state& s = m.interrupts;
  char line[64];
  int y = HOLD_BOTTOM + 12;
  std::snprintf(line, sizeof line, "Enable %s%s    Masks 7.5 6.5 5.5: %d %d %d", s.enabled ? "on" : "off",
                s.ei_delay ? " (after EI)" : "", (s.masks >> 2) & 1, (s.masks >> 1) & 1, s.masks & 1);
  text(TEXT_LEFT, y, BLACK, line);
  y += LINE;
  std::snprintf(line, sizeof line, "Pending: RST 7.5 %d, TRAP %d    SOD %d", s.rst75_pending, s.trap_pending, s.sod);
  text(TEXT_LEFT, y, BLACK, line);
  y += LINE + 6;
  if (p.intr.opcode == CALL_OPCODE)
    std::snprintf(line, sizeof line, "INTR is answered with CALL %04XH", p.intr.address);
  else
    std::snprintf(line, sizeof line, "INTR is answered with RST %u", (p.intr.opcode >> 3) & 7);
  text(TEXT_LEFT, y, BLACK, line);
  intr_button.caption = "Other";
  usual_text_style();
  intr_button.draw();
}

// Each vector's first bytes: a JMP names its handler.
void draw_vectors(const machine& m) {
  title_box(VECTORS, "Vectors: what the program put there");
  struct vector_row {
    const char* name;
    unsigned at;
  };
  static constexpr vector_row ROWS[] = {{"RST 0", 0x00}, {"RST 1", 0x08},   {"RST 2", 0x10}, {"RST 3", 0x18},
                                        {"RST 4", 0x20}, {"TRAP", 0x24},    {"RST 5", 0x28}, {"RST 5.5", 0x2C},
                                        {"RST 6", 0x30}, {"RST 6.5", 0x34}, {"RST 7", 0x38}, {"RST 7.5", 0x3C}};
  for (std::size_t i = 0; i < std::size(ROWS); ++i) {
    const vector_row& r = ROWS[i];
    const std::uint8_t* v = m.vectors + r.at;
    char s[40];
    if (v[0] == 0xC3 && r.at + 2 < VECTOR_BYTES)
      std::snprintf(s, sizeof s, "%-7s %04XH JMP %04XH", r.name, r.at, v[1] | v[2] << 8);
    else
      std::snprintf(s, sizeof s, "%-7s %04XH %02XH", r.name, r.at, v[0]);
    const int column = static_cast<int>(i / 6), row = static_cast<int>(i % 6);
    text(TEXT_LEFT + column * 152, VECTORS.top + STRIP + 12 + row * 19, v[0] == 0xC3 ? BLACK : DARKGRAY, s);
  }
}

void draw_taken(const panel& p) {
  title_box(TAKEN, "Taken: line, from, at T-state");
  if (p.taken.empty()) {
    text(TEXT_LEFT, TAKEN.top + STRIP + 10, DARKGRAY, "no interrupt in this run");
    return;
  }
  const std::size_t shown = p.taken.size() < 4 ? p.taken.size() : 4;
  for (std::size_t i = 0; i < shown; ++i) {
    const taken_note& t = p.taken[p.taken.size() - shown + i];
    char s[48];
    std::snprintf(s, sizeof s, "%-6s from %04XH at %llu", line_name(t.line), t.from,
                  static_cast<unsigned long long>(t.tstate));
    text(TEXT_LEFT, TAKEN.top + STRIP + 10 + static_cast<int>(i) * LINE, BLACK, s);
  }
}

void draw_serial(const panel& p, unsigned clock_hz, std::uint64_t now) {
  const serial_text got = decode_serial(p.sod, now, 0);
  char title[64];
  if (got.bit_tstates)
    std::snprintf(title, sizeof title, "SOD terminal: %llu baud, measured",
                  static_cast<unsigned long long>((clock_hz + got.bit_tstates / 2) / got.bit_tstates));
  else
    std::snprintf(title, sizeof title, "SOD terminal");
  title_box(SERIAL, title);
  setfillstyle(SOLID_FILL, BLACK);
  bar(TEXT_LEFT, SERIAL.top + STRIP + 6, SERIAL.right - 6, SERIAL.bottom - 6);
  // The last characters, two lines of 36 a line.
  constexpr std::size_t PER_LINE = 36;
  std::string shown;
  for (char c : got.text) shown += c >= 32 && c < 127 ? c : '.';
  if (shown.size() > 2 * PER_LINE) shown = shown.substr(shown.size() - 2 * PER_LINE);
  for (std::size_t row = 0; row * PER_LINE < shown.size(); ++row)
    text(TEXT_LEFT + 4, SERIAL.top + STRIP + 16 + static_cast<int>(row) * LINE, LIGHTGREEN,
         shown.substr(row * PER_LINE, PER_LINE).c_str());
}

}  // namespace

interrupt_lines panel::lines() const {
  return {pressed.trap || held.trap, pressed.rst75 || held.rst75, pressed.rst65 || held.rst65,
          pressed.rst55 || held.rst55, pressed.intr || held.intr};
}

void draw(const panel& p, const machine& m, unsigned clock_hz, std::uint64_t now) {
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, side::WIDTH - 1, side::HEIGHT - 1);
  draw_lines(p, m);
  draw_vectors(m);
  draw_taken(p);
  draw_serial(p, clock_hz, now);
}

action press(panel& p, int x, int y) {
  const button* const simple[] = {&devices_button, &bench_button, &intr_button};
  const action simple_action[] = {action::show_devices, action::show_bench, action::intr};
  for (int i = 0; i < 3; ++i)
    if (inside(simple[i]->left, simple[i]->top, simple[i]->right, simple[i]->bottom, x, y)) {
      // RST 0-7 in turn; a kit file's CALL is followed by RST 0.
      if (simple_action[i] == action::intr)
        p.intr.opcode = p.intr.opcode == CALL_OPCODE
                            ? RST_OPCODE
                            : static_cast<std::uint8_t>(RST_OPCODE | ((p.intr.opcode + 8) & 0x38));
      return simple_action[i];
    }
  for (int i = 0; i < 5; ++i) {
    const int l = line_left(i);
    bool interrupt_lines::*line = member(ORDER[i]);
    if (inside(l, LINE_TOP, l + 56, LINE_BOTTOM, x, y)) {
      p.pressed.*line = true;
      return action::line;
    }
    if (holds(ORDER[i]) && inside(l, HOLD_TOP, l + 56, HOLD_BOTTOM, x, y)) {
      p.held.*line = !(p.held.*line);
      return action::hold;
    }
  }
  return action::none;
}

}  // namespace kit_lines_page
