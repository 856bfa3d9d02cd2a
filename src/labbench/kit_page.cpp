#include "labbench/kit_page.h"
#include "labbench/panel.h"

#include <cstdio>

#include "kit/kit.h"
#include "platform/graphics.h"
#include "platform/side.h"
#include "ui/BUTTON.h"
#include "ui/bevel.h"
#include "ui/textstyle.h"

namespace kit_page {

namespace {

using namespace ::panel;
constexpr box SWITCHES{4, 4, 315, 76};
constexpr box LEDS{4, 80, 315, 130};
constexpr box DIGITS{4, 134, 315, 214};
constexpr box BOARD{4, 218, 315, 382};
constexpr box OUTS{4, 386, 315, 476};

// Eight switches or LEDs in a row, bit 7 on the left.
constexpr int BIT_LEFT = 40, BIT_STEP = 32, BIT_WIDTH = 20;
constexpr int SWITCH_TOP = SWITCHES.top + STRIP + 8, SWITCH_BOTTOM = SWITCH_TOP + 30;

button lines_button{190, 6, 246, 20, "Lines", 0};
button bench_button{250, 6, 310, 20, "Bench", 0};
button board_button{250, BOARD.top + 2, 310, BOARD.top + 16, "", 0};
button speed_button{220, OUTS.top + 2, 310, OUTS.top + 16, "", 0};

void filled(int l, int t, int r, int b, int colour) {
  setfillstyle(SOLID_FILL, colour);
  bar(l, t, r, b);
}

int bit_left(int bit) { return BIT_LEFT + (7 - bit) * BIT_STEP; }

void draw_switches(const kit& k) {
  char title[48];
  std::snprintf(title, sizeof title, "Switches: IN %02XH = %02XH", k.layout().switches, k.switches);
  title_box(SWITCHES, title);
  usual_text_style();
  lines_button.draw();
  bench_button.draw();
  for (int bit = 7; bit >= 0; --bit) {
    const int x = bit_left(bit);
    const bool up = (k.switches >> bit) & 1;
    filled(x, SWITCH_TOP, x + BIT_WIDTH, SWITCH_BOTTOM, DARKGRAY);
    const int knob = up ? SWITCH_TOP + 2 : SWITCH_BOTTOM - 13;
    filled(x + 2, knob, x + BIT_WIDTH - 2, knob + 11, up ? WHITE : LIGHTGRAY);
    bevel(x + 2, knob, x + BIT_WIDTH - 2, knob + 11, true);
    char n[2] = {static_cast<char>('0' + bit), 0};
    text(x + BIT_WIDTH / 2, SWITCH_BOTTOM + 6, BLACK, CENTER_TEXT, n);
  }
  text(TEXT_LEFT + 6, SWITCH_TOP + 7, BLACK, "1");
  text(TEXT_LEFT + 6, SWITCH_BOTTOM - 7, BLACK, "0");
}

void draw_leds(const kit& k) {
  char title[48];
  std::snprintf(title, sizeof title, "LEDs: OUT %02XH, now %02XH", k.layout().leds, k.leds());
  title_box(LEDS, title);
  const int top = LEDS.top + STRIP + 8;
  for (int bit = 7; bit >= 0; --bit) {
    const int x = bit_left(bit) + 4;
    filled(x, top, x + 12, top + 12, (k.leds() >> bit) & 1 ? LIGHTRED : DARKGRAY);
    bevel(x, top, x + 12, top + 12, false);
  }
}

// One seven-segment digit with its left top corner at (x, y); lit holds
// the segments in a-g, dp order.
void draw_digit(int x, int y, unsigned lit) {
  constexpr int W = 22, H = 40, T = 3;
  filled(x - 4, y - 4, x + W + 10, y + H + 4, BLACK);
  auto seg = [&](int s, int l, int t, int r, int b) {
    filled(x + l, y + t, x + r, y + b, lit >> s & 1 ? LIGHTRED : DARKGRAY);
  };
  seg(0, T, 0, W - T, T - 1);              // a
  seg(1, W - T + 1, T, W, H / 2 - 1);      // b
  seg(2, W - T + 1, H / 2 + 1, W, H - T);  // c
  seg(3, T, H - T + 1, W - T, H);          // d
  seg(4, 0, H / 2 + 1, T - 1, H - T);      // e
  seg(5, 0, T, T - 1, H / 2 - 1);          // f
  seg(6, T, H / 2 - 1, W - T, H / 2 + 1);  // g
  seg(7, W + 3, H - T + 1, W + 5, H);      // dp
}

void draw_digits(const kit& k) {
  char title[48];
  const auto& ports = k.layout().digits;
  std::snprintf(title, sizeof title, "Digits: OUT %02XH-%02XH", ports[0], ports[5]);
  title_box(DIGITS, title);
  for (unsigned i = 0; i < 6; ++i) draw_digit(28 + static_cast<int>(i) * 46, DIGITS.top + STRIP + 12, k.segments(i));
}

void lamp(int x, int y, bool on, int colour) {
  filled(x, y, x + 9, y + 9, on ? colour : DARKGRAY);
  bevel(x, y, x + 9, y + 9, false);
}

// A signal head of three lamps, red first, across or down.
void head(int x, int y, bool across, const traffic_road& r, const char* name) {
  filled(x - 2, y - 2, across ? x + 37 : x + 11, across ? y + 11 : y + 37, BLACK);
  const int step = 12;
  lamp(x, y, r.red, LIGHTRED);
  lamp(across ? x + step : x, across ? y : y + step, r.yellow, YELLOW);
  lamp(across ? x + 2 * step : x, across ? y : y + 2 * step, r.green, LIGHTGREEN);
  text(across ? x + 42 : x + 16, across ? y + 4 : y + 17, BLACK, name);
}

void draw_traffic(const kit& k) {
  const auto roads = k.lamps();
  const int cx = 160, cy = BOARD.top + STRIP + 62;
  filled(cx - 100, cy - 14, cx + 100, cy + 14, DARKGRAY);  // the roads
  filled(cx - 14, cy - 58, cx + 14, cy + 58, DARKGRAY);
  // Each road's signal at the corner to its right, as a driver meets it.
  head(cx - 30, cy - 56, false, roads[0], "1");
  head(cx + 20, cy - 30, true, roads[1], "2");
  head(cx + 20, cy + 20, false, roads[2], "3");
  head(cx - 68, cy + 20, true, roads[3], "4");
}

void draw_stepper(const kit& k) {
  const stepper& m = k.motor();
  const int cx = 100, cy = BOARD.top + STRIP + 74, r = 50;
  filled(cx - r, cy - r, cx + r, cy + r, DARKGRAY);
  bevel(cx - r, cy - r, cx + r, cy + r, true);
  // The shaft's mark, clockwise from the top, points at the edge of a
  // square walked round in step with the turn: no trigonometry for it.
  const int turn = ((m.position() % stepper::HALF_STEPS_PER_TURN) + stepper::HALF_STEPS_PER_TURN) %
                   stepper::HALF_STEPS_PER_TURN;
  const int R = r - 6, p = turn * 8 * R / stepper::HALF_STEPS_PER_TURN;
  int dx, dy;
  if (p < R)
    dx = p, dy = -R;
  else if (p < 3 * R)
    dx = R, dy = p - 2 * R;
  else if (p < 5 * R)
    dx = 4 * R - p, dy = R;
  else if (p < 7 * R)
    dx = -R, dy = 6 * R - p;
  else
    dx = p - 8 * R, dy = -R;
  setcolor(YELLOW);
  for (int w = -1; w <= 1; ++w) {
    line(cx + w, cy, cx + dx + w, cy + dy);
    line(cx, cy + w, cx + dx, cy + dy + w);
  }
  filled(cx - 4, cy - 4, cx + 4, cy + 4, WHITE);
  char s[48];
  const int y = BOARD.top + STRIP + 40;
  std::snprintf(s, sizeof s, "Phases %XH", k.ppi().driven_c() & 0x0F);
  text(170, y, BLACK, s);
  std::snprintf(s, sizeof s, "Steps %d", m.steps_taken());
  text(170, y + LINE, BLACK, s);
  std::snprintf(s, sizeof s, "Half steps %d", m.position());
  text(170, y + 2 * LINE, BLACK, s);
}

void draw_board(const kit& k) {
  const bool traffic = k.layout().shown == kit_layout::board::traffic;
  char title[48];
  std::snprintf(title, sizeof title, "8255 at %02XH: %s", k.layout().ppi, traffic ? "traffic light" : "stepper motor");
  title_box(BOARD, title);
  board_button.caption = traffic ? "Stepper" : "Traffic";
  usual_text_style();
  board_button.draw();
  if (traffic)
    draw_traffic(k);
  else
    draw_stepper(k);
  const ppi8255& p = k.ppi();
  char s[64];
  std::snprintf(s, sizeof s, "A %02XH  B %02XH  C %02XH  control %02XH", p.pins_a(), p.pins_b(), p.pins_c(),
                p.control());
  text(TEXT_LEFT, BOARD.bottom - 8, BLACK, s);
}

// Two columns of the ports written, in port order, as many as fit.
void draw_outs(const kit& k, bool full_speed) {
  title_box(OUTS, "Last OUT: port = value at T");
  speed_button.caption = full_speed ? "Kit time" : "Full speed";
  usual_text_style();
  speed_button.draw();
  const int top = OUTS.top + STRIP + 8;
  const int rows = (OUTS.bottom - 8 - top) / LINE + 1 - (*k.message() ? 1 : 0);
  int shown = 0;
  unsigned more = 0;
  for (int port = 0; port < 256; ++port) {
    const port_write* w = k.last_write(static_cast<std::uint8_t>(port));
    if (!w) continue;
    if (shown == 2 * rows - 1 && more == 0) {
      // The last place says how many are left out, if any are.
      for (int p = port + 1; p < 256; ++p) more += k.last_write(static_cast<std::uint8_t>(p)) != nullptr;
      if (more) {
        char s[24];
        std::snprintf(s, sizeof s, "and %u more", more + 1);
        text(TEXT_LEFT + 152, top + (rows - 1) * LINE, DARKGRAY, s);
        break;
      }
    }
    char s[40];
    std::snprintf(s, sizeof s, "%02XH = %02XH at %llu", port, w->value, static_cast<unsigned long long>(w->tstate));
    text(TEXT_LEFT + (shown / rows) * 152, top + (shown % rows) * LINE, BLACK, s);
    ++shown;
  }
  if (shown == 0) text(TEXT_LEFT, top, DARKGRAY, "no OUT in this run");
  if (*k.message()) text(TEXT_LEFT, OUTS.bottom - 8, RED, k.message());
}

bool inside(const button& b, int x, int y) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; }

}  // namespace

void draw(const kit& k, bool full_speed) {
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, side::WIDTH - 1, side::HEIGHT - 1);
  draw_switches(k);
  draw_leds(k);
  draw_digits(k);
  draw_board(k);
  draw_outs(k, full_speed);
}

action press(kit& k, int x, int y) {
  if (inside(bench_button, x, y)) return action::show_bench;
  if (inside(lines_button, x, y)) return action::show_lines;
  if (inside(speed_button, x, y)) return action::speed;
  if (inside(board_button, x, y)) {
    const bool traffic = k.layout().shown == kit_layout::board::traffic;
    k.show_board(traffic ? kit_layout::board::stepper : kit_layout::board::traffic);
    return action::other_board;
  }
  if (y < SWITCH_TOP || y > SWITCH_BOTTOM) return action::none;
  for (int bit = 0; bit < 8; ++bit) {
    if (x >= bit_left(bit) && x <= bit_left(bit) + BIT_WIDTH) {
      k.switches = static_cast<std::uint8_t>(k.switches ^ (1u << bit));
      return action::switch_flipped;
    }
  }
  return action::none;
}

}  // namespace kit_page
