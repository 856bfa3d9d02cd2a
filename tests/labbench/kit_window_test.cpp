// The kit in the simulator's window: a run keeps the 8085's time at the
// bench's clock, or goes at full speed when asked; the kit's page follows
// the run; the switches a click sets are what IN reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SIM.h"
#include "kit/kit.h"
#include "core/screen_machine.h"
#include "labbench/bench.h"
#include "labbench/kit_window.h"
#include "platform/keyboard.h"
#include "platform/side.h"
#include "sheets/codesheet.h"
#include "support/desk.h"
#include "support/scenario.h"

namespace {

// MVI A,01H; OUT 01H; a delay of 62500 passes of DCX H, MOV A,H, ORA L,
// JNZ (24 T-states each); MVI A,02H; OUT 01H; HLT. The second OUT ends at
// T-state 1,500,041: 488 ms at 3.072 MHz.
void DELAYED_LAMPS() {
  desk::enter({0x3E, 0x01});
  desk::enter({0xD3, 0x01});
  desk::enter({0x21, 0x24, 0xF4});
  desk::enter({0x2B});
  desk::enter({0x7C});
  desk::enter({0xB5});
  desk::enter({0xC2, 0x07, 0x20});
  desk::enter({0x3E, 0x02});
  desk::enter({0xD3, 0x01});
  desk::enter({0x76});
}

// IN 00H; OUT 01H; JMP 2000H: the LEDs echo the switches.
void ECHO() {
  desk::enter({0xDB, 0x00});
  desk::enter({0xD3, 0x01});
  desk::enter({0xC3, 0x00, 0x20});
}

std::function<void()> kit_simulator(void (*program)()) {
  return [program] {
    labbench::start(true, &sheet1);
    labbench::start_kit(kit_layout{});
    initialise(&mptr, 0);
    program();
    sheet1.showcode();
    main_loop();
  };
}

// The bench's title as it shows it last, left of its Bus and Kit buttons.
std::string bench_title() {
  const drawn_text* t = side::last_text(4, 4, 220, 22);
  return t ? t->text : "";
}

// The LEDs' title as the kit's page shows it last.
std::string leds_shown() {
  const drawn_text* t = side::last_text(4, 80, 315, 98);
  return t ? t->text : "";
}

TEST(KitWindow, ARunKeepsTheTimeOfAnActualChip) {
  struct moment {
    unsigned ms;
    bool full_speed;
    const char* leds;
  };
  for (const moment m : {moment{460, false, "LEDs: OUT 01H, now 01H"}, moment{520, false, "LEDs: OUT 01H, now 02H"},
                         moment{60, true, "LEDs: OUT 01H, now 02H"}}) {
    scenario::script s;
    s.wait(100);
    if (m.full_speed) s.beside_tap_caption("Full speed").wait(20);
    s.ext_key(SCAN_F9).wait(m.ms).settle(0);
    const scenario::outcome o = scenario::run(s, kit_simulator(DELAYED_LAMPS), leds_shown);
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, m.leds) << m.ms << " ms after F9" << (m.full_speed ? " at full speed" : "");
  }
}

TEST(KitWindow, SwitchesClickedAreReadByTheRunningProgram) {
  scenario::script s;
  s.wait(100).ext_key(SCAN_F9).wait(100);
  // Switches 0 and 7 up while the program runs.
  s.beside_tap(45, 40).wait(60).beside_tap(45 + 7 * 32, 40).wait(100);
  const scenario::outcome o = scenario::run(s, kit_simulator(ECHO), leds_shown);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "LEDs: OUT 01H, now 81H");
}

TEST(KitWindow, AHaltedProgramSaysItWaitsAndEscStopsIt) {
  scenario::script s;
  s.wait(100).ext_key(SCAN_F9).wait(700);
  const scenario::outcome waiting = scenario::run(s, kit_simulator(DELAYED_LAMPS), [] {
    return std::string(desk::shown("Halted ... ESC Stops") ? "waiting" : "not waiting");
  });
  ASSERT_EQ(waiting.error, "");
  EXPECT_EQ(waiting.report, "waiting");
}

}  // namespace

namespace {

TEST(KitWindow, EscStopsARunAtFullSpeed) {
  scenario::script s;
  s.wait(100).beside_tap_caption("Full speed").wait(20).ext_key(SCAN_F9).wait(100).key(KEY_ESC).wait(100);
  s.beside_tap_caption("Bench").wait(50);
  const scenario::outcome o = scenario::run(s, kit_simulator(ECHO), bench_title);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "Lab Bench: after the run");
}

}  // namespace

namespace {

// Puts JMP 2020H at RST 7.5's vector, unmasks it, enables interrupts and
// waits in a loop; the handler at 2020H counts in C and shows the count
// on the right-hand digit (port 15H).
void COUNT_PRESSES() {
  for (auto i : {std::vector<unsigned char>{0x3E, 0xC3},
                 {0x32, 0x3C, 0x00},
                 {0x3E, 0x20},
                 {0x32, 0x3D, 0x00},
                 {0x32, 0x3E, 0x00},
                 {0x3E, 0x0B},
                 {0x30},
                 {0xFB},
                 {0x0E, 0x00},
                 {0xC3, 0x13, 0x20},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x00},
                 {0x0C},
                 {0x79},
                 {0xD3, 0x15},
                 {0xFB},
                 {0xC9}}) {
    switch (i.size()) {
      case 1: desk::enter({i[0]}); break;
      case 2: desk::enter({i[0], i[1]}); break;
      default: desk::enter({i[0], i[1], i[2]}); break;
    }
  }
}

// Loads A with 5AH, enables interrupts and loops at 2006H; the handler at
// 2009H writes A to the LEDs and loops there.
void INTR_HANDLED() {
  desk::enter({0x31, 0xF0, 0x2F});
  desk::enter({0x3E, 0x5A});
  desk::enter({0xFB});
  desk::enter({0xC3, 0x06, 0x20});
  desk::enter({0xD3, 0x01});
  desk::enter({0xC3, 0x0B, 0x20});
}

// A kit file's answer to INTR holds in the window until the Lines page's
// Other chooses an RST n.
TEST(KitWindow, IntrIsAnsweredAsTheKitFileSays) {
  scenario::script s;
  s.wait(100).ext_key(SCAN_F9).wait(100).beside_tap_caption("Lines").wait(50);
  s.beside_tap_caption("INTR").wait(80).beside_tap_caption("Devices").wait(60);
  const scenario::outcome o = scenario::run(
      s,
      [] {
        labbench::start(true, &sheet1);
        labbench::start_kit(kit_layout{}, intr_answer{0xCD, 0x2009});
        initialise(&mptr, 0);
        INTR_HANDLED();
        sheet1.showcode();
        main_loop();
      },
      leds_shown);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "LEDs: OUT 01H, now 5AH");

  scenario::script other;
  other.wait(100).beside_tap_caption("Lines").wait(30);
  for (int press = 0; press < 3; ++press) other.beside_tap_caption("Other").wait(30);
  const scenario::outcome chosen = scenario::run(
      other,
      [] {
        labbench::start(true, &sheet1);
        labbench::start_kit(kit_layout{}, intr_answer{0xCD, 0x2009});
        initialise(&mptr, 0);
        main_loop();
      },
      [] {
        const drawn_text* t = side::last_text(4, 100, 230, 116);
        return std::string(t ? t->text : "");
      });
  ASSERT_EQ(chosen.error, "");
  EXPECT_EQ(chosen.report, "INTR is answered with RST 2");
}

TEST(KitWindow, EachPressOfRst75RunsTheHandlerOnce) {
  scenario::script s;
  s.wait(100).ext_key(SCAN_F9).wait(100).beside_tap_caption("Lines").wait(50);
  for (int press = 0; press < 3; ++press) s.beside_tap_caption("RST 7.5").wait(80);
  s.beside_tap_caption("Devices").wait(60);
  const scenario::outcome o = scenario::run(s, kit_simulator(COUNT_PRESSES), [] {
    const drawn_text* t = side::last_text(4, 406, 150, 418);  // the first line of the last OUTs
    return std::string(t ? t->text : "");
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report.substr(0, 9), "15H = 03H") << o.report;
}

}  // namespace

namespace {

TEST(KitWindow, TheStepThatTookAnInterruptSaysSo) {
  scenario::script s;
  s.wait(100);
  for (int i = 0; i < 10; ++i) s.ext_key(SCAN_F7).wait(40);  // the set-up, then into the loop
  s.beside_tap_caption("Lines").wait(20).beside_tap_caption("RST 7.5").wait(20).beside_tap_caption("Bench").wait(20);
  s.ext_key(SCAN_F7).wait(60);
  const scenario::outcome o = scenario::run(s, kit_simulator(COUNT_PRESSES), bench_title);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "Lab Bench: RST7.5 from 2013H");
}

}  // namespace

namespace {

// MVI A,C3H; STA 003CH; MVI A,5AH; OUT 01H; MVI A,0BH; SIM; EI; NOP; HLT.
void VECTOR_OUT_SIM_EI() {
  desk::enter({0x3E, 0xC3});
  desk::enter({0x32, 0x3C, 0x00});
  desk::enter({0x3E, 0x5A});
  desk::enter({0xD3, 0x01});
  desk::enter({0x3E, 0x0B});
  desk::enter({0x30});
  desk::enter({0xFB});
  desk::enter({0x00});
  desk::enter({0x76});
}

// F6 takes the kit back with the machine: what a store put at a vector,
// what an OUT lit, what SIM and EI set.
TEST(KitWindow, SteppingBackUndoesTheKitToo) {
  struct back_case {
    int undone;
    // The LEDs' title, the first of the last OUTs, the interrupt system and
    // RST 7.5's vector.
    const char* shown;
  };
  for (const back_case c : {back_case{0, "LEDs: OUT 01H, now 5AH|01H = 5AH|enabled 1 masks 3 vector C3"},
                            back_case{3, "LEDs: OUT 01H, now 5AH|01H = 5AH|enabled 0 masks 7 vector C3"},
                            back_case{5, "LEDs: OUT 01H, now 00H|no OUT in|enabled 0 masks 7 vector C3"},
                            back_case{6, "LEDs: OUT 01H, now 00H|no OUT in|enabled 0 masks 7 vector 00"}}) {
    scenario::script s;
    s.wait(100);
    // The step prompt, the first box, then the seven instructions before the NOP.
    for (int i = 0; i < 9; ++i) s.ext_key(SCAN_F7).wait(40);
    for (int i = 0; i < c.undone; ++i) s.ext_key(SCAN_F6).wait(40);
    const scenario::outcome o = scenario::run(s, kit_simulator(VECTOR_OUT_SIM_EI), [] {
      char state[48];
      std::snprintf(state, sizeof state, "|enabled %d masks %d vector %02X", screen_machine.interrupts.enabled,
                    screen_machine.interrupts.masks, screen_machine.vectors[0x3C]);
      const drawn_text* out = side::last_text(4, 406, 150, 418);
      return leds_shown() + "|" + std::string(out ? out->text : "").substr(0, 9) + state;
    });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, c.shown) << c.undone << " undone";
  }
}

}  // namespace
