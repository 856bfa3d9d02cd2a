// The kit's page beside the screen: its pictures for the boards and
// devices in typical states, and the presses that flip switches and change
// the board shown.
#include <gtest/gtest.h>

#include "core/machine.h"
#include "kit/kit.h"
#include "labbench/kit_lines_page.h"
#include "labbench/kit_page.h"
#include "platform/graphics.h"
#include "platform/side.h"
#include "support/scenario.h"

namespace {

// A kit as a counting program on the digits and a traffic light leave it.
kit busy_kit() {
  kit k;
  k.start_run();
  k.switches = 0xA5;
  k.out(0x01, 0x81, 27);
  const std::uint8_t digits[6] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0xED};  // 0 1 2 3 4 5.
  for (int i = 0; i < 6; ++i) k.out(static_cast<std::uint8_t>(0x10 + i), digits[i], 100 + i * 10);
  k.out(0x83, 0x80, 200);
  k.out(0x80, 0b100001, 210);  // road 1 red, road 2 green
  k.out(0x81, 0b010100, 220);  // road 3 green, road 4 yellow
  k.out(0x82, 0x03, 230);
  k.out(0x82, 0x06, 240);
  return k;
}

void show(const kit& k, bool full_speed) {
  side::show(true);
  drawing_beside beside;
  kit_page::draw(k, full_speed);
}

TEST(KitPage, Pictures) {
  struct picture_case {
    const char* name;
    kit_layout::board board;
    bool refused_mode;
  };
  const picture_case cases[] = {
      {"kit_traffic", kit_layout::board::traffic, false},
      {"kit_stepper_mode_refused", kit_layout::board::stepper, true},
  };
  for (const picture_case& c : cases) {
    const scenario::outcome o = scenario::run(scenario::script().wait(10), [&] {
      kit k = busy_kit();
      k.show_board(c.board);
      if (c.refused_mode) k.out(0x83, 0xA0, 300);
      show(k, c.refused_mode);
    });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(scenario::compare_beside_golden(o, c.name), "");
  }
}

// The lines page after a program that put JMPs at two vectors, took two
// interrupts and sent "HELLO" on SOD at 110 baud.
TEST(KitPage, LinesPicture) {
  const scenario::outcome o = scenario::run(scenario::script().wait(10), [] {
    machine m;
    const std::uint8_t jumps[][4] = {{0x3C, 0xC3, 0x50, 0x20}, {0x24, 0xC3, 0x80, 0x20}};
    for (const auto& j : jumps)
      for (int i = 0; i < 3; ++i) m.vectors[j[0] + i] = j[i + 1];
    ei(m.interrupts);
    sim(m.interrupts, 0x0B);  // 7.5 unmasked
    kit_lines_page::panel p;
    p.held.rst65 = true;
    p.taken = {{interrupt_line::rst75, 0x2006, 1213}, {interrupt_line::trap, 0x2009, 40021}};
    const std::uint64_t bit = 27927;  // 110 baud at 3.072 MHz
    bool level = false;
    for (std::uint64_t t = 100; t < 100 + bit * 60; t += bit / 4)
      if (serial_level("HELLO", 200, bit, t) != level) p.sod.push_back({t, level = !level});
    side::show(true);
    drawing_beside beside;
    kit_lines_page::draw(p, m, 3072000, 100 + bit * 60);
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(scenario::compare_beside_golden(o, "kit_lines"), "");
}

TEST(KitPage, PressesFlipSwitchesAndChangeTheBoard) {
  const scenario::outcome o = scenario::run(scenario::script().wait(10), [] {
    kit k;
    k.switches = 0;
    show(k, false);
    // The switches' row: bit 7 on the left.
    EXPECT_EQ(kit_page::press(k, 45, 40), kit_page::action::switch_flipped);
    EXPECT_EQ(k.switches, 0x80);
    EXPECT_EQ(kit_page::press(k, 45 + 7 * 32, 40), kit_page::action::switch_flipped);
    EXPECT_EQ(k.switches, 0x81);
    EXPECT_EQ(kit_page::press(k, 45, 40), kit_page::action::switch_flipped);
    EXPECT_EQ(k.switches, 0x01);
    EXPECT_EQ(kit_page::press(k, 30, 40), kit_page::action::none) << "between the switches";
    const drawn_text* stepper = side::find_text("Stepper");
    ASSERT_NE(stepper, nullptr);
    EXPECT_EQ(kit_page::press(k, stepper->left + 2, stepper->top + 2), kit_page::action::other_board);
    EXPECT_EQ(k.layout().shown, kit_layout::board::stepper);
    const drawn_text* bench = side::find_text("Bench");
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(kit_page::press(k, bench->left + 2, bench->top + 2), kit_page::action::show_bench);
  });
  EXPECT_EQ(o.error, "");
}

}  // namespace
