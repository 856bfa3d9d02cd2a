#include "labbench/kit_window.h"

#include <memory>

#include "core/kit_bus.h"
#include "core/screen_machine.h"
#include "kit/kit.h"
#include "labbench/bench.h"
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

long now_hundredths() {
  time_of_day t;
  read_clock(&t);
  return hundredths(t);
}

long since(long then) { return (now_hundredths() - then + HUNDREDTHS_A_DAY) % HUNDREDTHS_A_DAY; }

class window_bus final : public kit_bus {
 public:
  kit devices;
  bool full_speed = false;
  interrupt_lines held;  // the lines as the page's buttons hold them

  std::uint8_t in(std::uint8_t port, std::uint64_t) override { return devices.in(port); }
  void out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate) override { devices.out(port, value, tstate); }
  interrupt_lines lines(std::uint64_t) override { return held; }
  bool sid(std::uint64_t) override { return true; }
  void sod(bool, std::uint64_t) override {}
  intr_answer acknowledge() override { return {}; }
  void taken(interrupt_line, std::uint16_t, std::uint64_t) override {}
  // A person may press a line's button at any time.
  std::optional<std::uint64_t> wait_until(std::uint64_t tstate, const interrupt_state&) override {
    return tstate + HALT_STEP;
  }
  void run_starts() override {
    devices.start_run();
    started = now_hundredths();
    drawn = -FRAME;
  }
  void slice(std::uint64_t tstate, bool halted) override {
    if (!full_speed) keep_time(tstate);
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
    redraw();
  }

 private:
  long started = 0, drawn = 0;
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
    kit_page::draw(devices, full_speed);
  }
};

std::unique_ptr<window_bus> bus;

}  // namespace

void start(const kit_layout& layout) {
  if (!bus) bus = std::make_unique<window_bus>();
  bus->devices = kit(layout);
  screen_machine.kit = bus.get();
}

bool on() { return bus != nullptr; }
bool full_speed() { return bus && bus->full_speed; }

void draw() {
  if (bus) kit_page::draw(bus->devices, bus->full_speed);
}

kit_page::action press(int x, int y) {
  if (!bus) return kit_page::action::none;
  const kit_page::action a = kit_page::press(bus->devices, x, y);
  if (a == kit_page::action::speed) bus->full_speed = !bus->full_speed;
  return a;
}

void run_over() {
  if (bus) bus->over();
}

}  // namespace kit_window
