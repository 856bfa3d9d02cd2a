// What the desktop platform costs: the key test the processor makes once
// per instruction, and one full frame shown in the window. Run it with a
// display (bench/idle_cpu.sh starts one, and measures the idle simulator).
#include <chrono>
#include <cstdio>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/sdl/desktop.h"
#include "ui/clockbox.h"

namespace {

using bench_clock = std::chrono::steady_clock;

double seconds_since(bench_clock::time_point start) {
  return std::chrono::duration<double>(bench_clock::now() - start).count();
}

void key_test_cost() {
  constexpr long calls = 1000000000;
  long waiting = 0;
  auto start = bench_clock::now();
  for (long i = 0; i < calls; ++i) waiting += kbhit();
  double s = seconds_since(start);
  std::printf("kbhit:          %.3f ns a call (%ld calls, %ld saw a key)\n", s * 1e9 / calls, calls, waiting);

  constexpr long looks = 10000000;
  start = bench_clock::now();
  for (long i = 0; i < looks; ++i) waiting += keyboard_detail::kbhit_poll();
  s = seconds_since(start);
  std::printf("kbhit slow path: %.1f ns a call (events taken at most every 2 ms)\n", s * 1e9 / looks);
}

void present_cost() {
  mouse_regs r{0, 0, 0, 0};
  mouse_int33(&r);
  if (r.ax == 0) {
    std::printf("present:        no window, not measured\n");
    return;
  }
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  // The whole picture changed, as after a screen of its own; then only the
  // clock's box, as at the main screen once a second.
  constexpr int frames = 300;
  auto start = bench_clock::now();
  for (int i = 0; i < frames; ++i) {
    setfillstyle(SOLID_FILL, i % 16);
    bar(0, 0, 639, 479);
    desktop::present_now();
  }
  double s = seconds_since(start);
  std::printf("present:        %.3f ms a whole frame, drawing included (%d frames)\n", s * 1e3 / frames, frames);

  start = bench_clock::now();
  for (int i = 0; i < frames; ++i) {
    setfillstyle(SOLID_FILL, i % 16);
    bar(clock_box::LEFT, clock_box::TOP, clock_box::RIGHT, clock_box::BOTTOM);
    desktop::present_now();
  }
  s = seconds_since(start);
  std::printf("present:        %.1f us a clock-sized change (%d frames)\n", s * 1e6 / frames, frames);
}

}  // namespace

int main() {
  key_test_cost();
  present_cost();
  return 0;
}
