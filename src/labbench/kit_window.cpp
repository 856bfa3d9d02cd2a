#include "labbench/kit_window.h"

#include <cstdio>
#include <memory>

#include "core/kit_bus.h"
#include "core/screen_machine.h"
#include "kit/kit.h"
#include "labbench/bench.h"
#include "labbench/kit_lines_page.h"
#include "labbench/kit_page.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/side.h"
#include "ui/dialogs.h"

namespace kit_window {

namespace {

constexpr const char* HALTED_TEXT = "Halted ... ESC Stops";
// The page is drawn anew at most this often while a run goes (hundredths).
constexpr long FRAME = 2;
// Behind the 8085's time by more than this (a wait at a step or a box), the
// run takes up its pace from where it is instead of hurrying to catch up.
constexpr long MOST_BEHIND = 20;
// While halted, the wait goes on in steps of this many T-states.
constexpr std::uint64_t HALT_STEP = 1024;
// SOD's changes kept in a run: far more than any text the terminal shows.
constexpr std::size_t SOD_EDGES = 100000;

long now_hundredths() {
  time_of_day t;
  read_clock(&t);
  return hundredths(t);
}

long since(long then) { return (now_hundredths() - then + HUNDREDTHS_A_DAY) % HUNDREDTHS_A_DAY; }

// A press on a line's button raises the line for as long as a finger's
// press on a kit's key lasts; the picture beside is told presses only.
constexpr long PRESS = 10;

class window_bus final : public kit_bus {
 public:
  kit devices;
  kit_lines_page::panel panel;
  bool full_speed = false, lines_page = false;
  unsigned taken_in_run = 0;
  char last[32] = "";
  std::uint64_t now = 0;  // the run's T-states at the last slice

  std::uint8_t in(std::uint8_t port, std::uint64_t) override { return devices.in(port); }
  void out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate) override { devices.out(port, value, tstate); }
  interrupt_lines lines(std::uint64_t) override { return panel.lines(); }
  bool sid(std::uint64_t) override { return true; }  // idle: nothing types into the window's line
  void sod(bool level, std::uint64_t tstate) override {
    if (panel.sod.size() < SOD_EDGES) panel.sod.push_back({tstate, level});
  }
  intr_answer acknowledge() override { return panel.intr; }
  void taken(interrupt_line line, std::uint16_t from, std::uint64_t tstate) override {
    panel.taken.push_back({line, from, tstate});
    if (panel.taken.size() > 16) panel.taken.erase(panel.taken.begin());
    ++taken_in_run;
    std::snprintf(last, sizeof last, "%s from %04XH", line_name(line), from);
  }
  // A person may press a line's button at any time.
  std::optional<std::uint64_t> wait_until(std::uint64_t tstate, const interrupt_state&) override {
    return tstate + HALT_STEP;
  }
  void run_starts() override {
    devices.start_run();
    panel.pressed = {};
    panel.taken.clear();
    panel.sod.clear();
    taken_in_run = 0;
    last[0] = 0;
    started = now_hundredths();
    drawn = -FRAME;
  }
  void slice(std::uint64_t tstate, bool halted) override {
    now = tstate;
    if (!full_speed) keep_time(tstate);
    if (panel.pressed != interrupt_lines{} && since(pressed_at) >= PRESS) panel.pressed = {};
    if (halted != (halted_box != nullptr)) {
      halted_box.reset();
      if (halted) halted_box = std::make_unique<notice_box>(RUN_REFUSED_BOX, HALTED_TEXT);
    }
    const long t = now_hundredths();
    if ((t - drawn + HUNDREDTHS_A_DAY) % HUNDREDTHS_A_DAY >= FRAME) {
      drawn = t;
      redraw();
    }
  }
  void over() {
    halted_box.reset();
    panel.pressed = {};
    redraw();
  }
  void draw() const {
    if (lines_page)
      kit_lines_page::draw(panel, screen_machine, labbench::clock(), now);
    else
      kit_page::draw(devices, full_speed);
  }

 private:
  long started = 0, drawn = 0;

 public:
  long pressed_at = 0;

 private:
  std::unique_ptr<notice_box> halted_box;

  // The 8085's time at the clock against the wall's since the run began.
  void keep_time(std::uint64_t tstate) {
    const long due = static_cast<long>(tstate * 100 / labbench::clock());
    const long lasted = since(started);
    if (lasted > due + MOST_BEHIND) started = (now_hundredths() - due + HUNDREDTHS_A_DAY) % HUNDREDTHS_A_DAY;
    if (due > lasted) delay(static_cast<unsigned>(due - lasted) * 10);
  }
  void redraw() const {
    if (!labbench::kit_shown()) return;
    drawing_beside beside;
    draw();
  }
};

std::unique_ptr<window_bus> bus;

}  // namespace

// The bus outlives the mode: a run that started on it may still be going.
bool mode_on = false;

void start(const kit_layout& layout, const intr_answer& intr) {
  if (!bus) bus = std::make_unique<window_bus>();
  bus->devices = kit(layout);
  bus->panel.intr = intr;
  screen_machine.kit = bus.get();
  mode_on = true;
}

void stop() {
  screen_machine.kit = nullptr;
  mode_on = false;
}

bool on() { return mode_on; }
bool full_speed() { return mode_on && bus->full_speed; }
kit* devices() { return mode_on ? &bus->devices : nullptr; }

void draw() {
  if (bus) bus->draw();
}

bool press(int x, int y) {
  if (!bus) return false;
  if (bus->lines_page) {
    const kit_lines_page::action a = kit_lines_page::press(bus->panel, x, y);
    if (a == kit_lines_page::action::show_devices) bus->lines_page = false;
    if (a == kit_lines_page::action::line) bus->pressed_at = now_hundredths();
    return a != kit_lines_page::action::show_bench;
  }
  const kit_page::action a = kit_page::press(bus->devices, x, y);
  if (a == kit_page::action::speed) bus->full_speed = !bus->full_speed;
  if (a == kit_page::action::show_lines) bus->lines_page = true;
  return a != kit_page::action::show_bench;
}

void run_over() {
  if (bus) bus->over();
}

unsigned taken_count() { return bus ? bus->taken_in_run : 0; }
const char* last_taken() { return bus ? bus->last : ""; }

}  // namespace kit_window
