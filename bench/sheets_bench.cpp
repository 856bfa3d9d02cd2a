// What a click costs on the sheets and keypads: the redraws (a full
// listing, a full Data Sheet, a builder's change of keypads) and the list
// operations on a program of 4096 bytes, each with the redraw it makes.
// Drawing goes to the picture in memory (no window).
#include <chrono>
#include <cstdio>
#include <functional>

#include "core/screen_machine.h"
#include "keypad/keypad.h"
#include "platform/graphics.h"
#include "sheets/codesheet.h"
#include "sheets/datasheet.h"

namespace {

using bench_clock = std::chrono::steady_clock;

// Milliseconds a call of work, the fastest of five rounds; between calls
// `restore` puts the state back, unmeasured.
double ms_per_call(int calls, const std::function<void()>& work, const std::function<void()>& restore = {}) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    bench_clock::duration spent{};
    for (int i = 0; i < calls; ++i) {
      const auto start = bench_clock::now();
      work();
      spent += bench_clock::now() - start;
      if (restore) restore();
    }
    const double ms = std::chrono::duration<double, std::milli>(spent).count() / calls;
    if (ms < best) best = ms;
  }
  return best;
}

void enter(unsigned char op, int continuation_bytes) {
  sheet1.addmnemo("MVI");
  sheet1.addoperand("A");
  sheet1.add(op);
  for (int i = 0; i < continuation_bytes; ++i) {
    sheet1.addmnemo(" ");
    sheet1.add(0x05);
  }
}

void report(const char* what, double ms, double target) {
  std::printf("%-44s %8.4f ms  (target %.1f ms)%s\n", what, ms, target, ms < target ? "" : "  OVER");
}

}  // namespace

int main() {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  showbutton(340, 100);
  sheet1.showsheet();
  sheet2.showsheet();
  for (int g = 2; g <= 5; ++g) disable_grp(g);

  // 4096 bytes of two-byte instructions, the cursor in the middle.
  for (int i = 0; i < 2048; ++i) enter(0x3E, 1);
  for (int i = 0; i < 1024; ++i) sheet1.moveup();
  std::printf("program: %d bytes, cursor at byte %d\n\n", 4096, sheet1.currno);

  report("showcode, 20 rows", ms_per_call(2000, [] { sheet1.showcode(); }), 2.0);
  for (unsigned a = DATA_START; a < DATA_START + 20; ++a) mem[a - MEM_BASE] = static_cast<unsigned char>(a);
  report("showdata, 20 rows", ms_per_call(2000, [] { sheet2.showdata(); }), 2.0);
  report("stage change: keypad off, digits on",
         ms_per_call(
             1000,
             [] {
               disable_grp(GROUP_INSTRUCTIONS);
               enable_grp(GROUP_DIGITS);
             },
             [] {
               disable_grp(GROUP_DIGITS);
               enable_grp(GROUP_INSTRUCTIONS);
             }),
         2.0);
  report("stage change: digits off, keypad on",
         ms_per_call(
             1000,
             [] {
               disable_grp(GROUP_DIGITS);
               enable_grp(GROUP_INSTRUCTIONS);
             },
             [] {
               disable_grp(GROUP_INSTRUCTIONS);
               enable_grp(GROUP_DIGITS);
             }),
         2.0);
  std::printf("\n");

  const auto reinsert = [] { enter(0x3E, 1); };
  report("add (opcode set, listing redrawn)", ms_per_call(2000, [] { sheet1.add(0x3E); }), 0.1);
  report("addmnemo (entry made, rows cleared, redrawn)",
         ms_per_call(
             2000, [] { sheet1.addmnemo("NOP"); },
             [] {
               sheet1.add(0);
               sheet1.undo();
             }),
         0.1);
  report("undo (two bytes, redrawn)",
         ms_per_call(
             2000, [] { sheet1.undo(); }, reinsert),
         0.1);
  report("moveup (window stays)",
         ms_per_call(
             2000, [] { sheet1.moveup(); }, [] { sheet1.movedown(); }),
         0.1);
  report("del (two bytes, redrawn)",
         ms_per_call(
             2000, [] { sheet1.del(); },
             [] {
               sheet1.moveup();
               enter(0x3E, 1);
             }),
         0.1);
  report("clear and showcode alone",
         ms_per_call(2000,
                     [] {
                       sheet1.clear();
                       sheet1.showcode();
                     }),
         2.0);
  return 0;
}
