// The kit's devices as a program's IN and OUT meet them: the 8255's modes,
// directions and bit set/reset, the boards on its pins, the switches, LEDs
// and digits at their ports, and what an unconnected port reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kit/kit.h"

namespace {

using writes = std::vector<std::pair<unsigned, std::uint8_t>>;  // 8255 register, value

struct ppi_case {
  const char* what;
  writes program;
  std::uint8_t a, b, c, control;  // what IN reads from each register after it
  const char* message;
};

class PpiRead : public testing::TestWithParam<ppi_case> {};

TEST_P(PpiRead, ReadsWhatTheDirectionsAndLatchesGive) {
  const ppi_case& t = GetParam();
  ppi8255 chip;
  std::string message;
  for (auto [reg, value] : t.program) message = chip.write(reg, value);
  EXPECT_EQ(chip.read(0), t.a);
  EXPECT_EQ(chip.read(1), t.b);
  EXPECT_EQ(chip.read(2), t.c);
  EXPECT_EQ(chip.read(3), t.control);
  EXPECT_EQ(message, t.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PpiRead,
    testing::Values(
        ppi_case{"after reset every port is an input", {}, 0xFF, 0xFF, 0xFF, 0xFF, ""},
        ppi_case{"writes to input ports are latched but not seen", {{0, 0x12}, {1, 0x34}}, 0xFF, 0xFF, 0xFF, 0xFF, ""},
        ppi_case{"all outputs read their latches",
                 {{3, 0x80}, {0, 0x12}, {1, 0x34}, {2, 0x56}},
                 0x12,
                 0x34,
                 0x56,
                 0xFF,
                 ""},
        ppi_case{"a mode set clears the output latches",
                 {{3, 0x80}, {0, 0x12}, {2, 0x56}, {3, 0x80}},
                 0,
                 0xFF & 0,
                 0,
                 0xFF,
                 ""},
        ppi_case{"A out, B in, C high out, C low in",
                 {{3, 0x83}, {0, 0xAA}, {1, 0x55}, {2, 0x3C}},
                 0xAA,
                 0xFF,
                 0x3F,
                 0xFF,
                 ""},
        ppi_case{"C high in, C low out", {{3, 0x88}, {2, 0x3C}}, 0, 0, 0xFC, 0xFF, ""},
        ppi_case{"bit set and reset of port C",
                 {{3, 0x80}, {2, 0x00}, {3, 0x07}, {3, 0x0F}, {3, 0x0E}},
                 0,
                 0,
                 0x08,
                 0xFF,
                 ""},
        ppi_case{"a bit set keeps the directions", {{3, 0x89}, {3, 0x01}}, 0, 0, 0xFF, 0xFF, ""},
        ppi_case{"mode 1 is refused, the directions kept",
                 {{3, 0x80}, {0, 0x12}, {3, 0xA0}},
                 0x12,
                 0,
                 0,
                 0xFF,
                 "8255 mode 1 is not simulated"},
        ppi_case{"group B's mode 1 is refused", {{3, 0x84}}, 0xFF, 0xFF, 0xFF, 0xFF, "8255 mode 1 is not simulated"},
        ppi_case{"mode 2 is refused", {{3, 0xC0}}, 0xFF, 0xFF, 0xFF, 0xFF, "8255 mode 2 is not simulated"}),
    [](const testing::TestParamInfo<ppi_case>& info) { return "case" + std::to_string(info.index); });

TEST(TrafficLight, LampsFollowTheWiringOfLabManuals) {
  // PA0-PA5 = R1 Y1 G1 R2 Y2 G2, PB0-PB5 = R3 Y3 G3 R4 Y4 G4.
  const auto roads = traffic_lamps(0b100001, 0b010100);
  const bool want[4][3] = {{true, false, false}, {false, false, true}, {false, false, true}, {false, true, false}};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE("road " + std::to_string(r + 1));
    EXPECT_EQ(roads[r].red, want[r][0]);
    EXPECT_EQ(roads[r].yellow, want[r][1]);
    EXPECT_EQ(roads[r].green, want[r][2]);
  }
}

struct stepper_case {
  const char* what;
  std::vector<std::uint8_t> phases;
  int position, steps;
};

class Stepper : public testing::TestWithParam<stepper_case> {};

TEST_P(Stepper, TurnsForEachValidPhaseChange) {
  stepper motor;
  for (std::uint8_t p : GetParam().phases) motor.drive(p);
  EXPECT_EQ(motor.position(), GetParam().position) << GetParam().what;
  EXPECT_EQ(motor.steps_taken(), GetParam().steps) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Stepper,
                         testing::Values(stepper_case{"one phase at a time, forward", {1, 2, 4, 8, 1}, 8, 4},
                                         stepper_case{"two phases at a time, forward", {3, 6, 0xC, 9}, 6, 3},
                                         stepper_case{"half steps forward", {1, 3, 2, 6, 4}, 4, 4},
                                         stepper_case{"the reverse order turns back", {8, 4, 2, 1}, -6, 3},
                                         stepper_case{"half steps back", {1, 9, 8}, -2, 2},
                                         stepper_case{"the same pattern again is no step", {1, 1, 1}, 0, 0},
                                         stepper_case{"across the cycle is no step", {1, 4, 1}, 0, 0},
                                         stepper_case{"an invalid pattern holds the shaft", {1, 5, 2, 4}, 2, 1},
                                         stepper_case{"the upper bits are not the motor's", {0xF1, 0x02}, 2, 1}),
                         [](const testing::TestParamInfo<stepper_case>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(Kit, DevicesAnswerAtTheirPorts) {
  kit k;
  k.start_run();
  k.switches = 0x5A;
  EXPECT_EQ(k.in(0x00), 0x5A);
  EXPECT_EQ(k.in(0x42), 0xFF) << "nothing connected";
  EXPECT_EQ(k.in(0x01), 0xFF) << "the LEDs cannot be read";
  k.out(0x01, 0x81, 27);
  EXPECT_EQ(k.leds(), 0x81);
  k.out(0x12, 0x06, 40);  // the third digit: segments b and c, a "1"
  EXPECT_EQ(k.digits()[2], 0x06);
  EXPECT_EQ(k.segments(2), 0x06);
  k.out(0x83, 0x80, 50);  // the 8255: all outputs
  k.out(0x82, 0x03, 60);
  EXPECT_EQ(k.in(0x82), 0x03);
  EXPECT_EQ(k.motor().position(), 0) << "the first pattern only sets where the motor stands";
  k.out(0x82, 0x06, 70);
  EXPECT_EQ(k.motor().position(), 2);
  k.out(0x80, 0x04, 80);  // G1
  EXPECT_TRUE(k.lamps()[0].green);
  k.out(0x99, 0x11, 90);  // recorded, though nothing is there
  ASSERT_EQ(k.outputs().size(), 7u);
  EXPECT_EQ(k.outputs()[0].port, 0x01);
  EXPECT_EQ(k.outputs()[0].value, 0x81);
  EXPECT_EQ(k.outputs()[0].tstate, 27u);
  EXPECT_EQ(k.writes_to(0x82), 2u);
  ASSERT_NE(k.last_write(0x82), nullptr);
  EXPECT_EQ(k.last_write(0x82)->value, 0x06);
  EXPECT_EQ(k.last_write(0x02), nullptr);
}

TEST(Kit, BoardsSeeOnlyWhatTheOutputsDrive) {
  kit k;
  k.start_run();
  for (const traffic_road& r : k.lamps())
    EXPECT_FALSE(r.red || r.yellow || r.green) << "inputs after reset drive nothing";
  k.out(0x83, 0x82, 10);  // A out, B in
  k.out(0x80, 0x01, 20);
  k.out(0x81, 0x3F, 30);
  EXPECT_TRUE(k.lamps()[0].red);
  EXPECT_FALSE(k.lamps()[2].red) << "port B is an input";
  k.out(0x83, 0x81, 40);  // C high out, C low in: the motor's coils are on the low half
  k.out(0x82, 0x01, 50);
  k.out(0x82, 0x03, 60);
  EXPECT_EQ(k.motor().steps_taken(), 0);
}

TEST(Kit, ARefusedModeIsShownUntilTheNextControlWord) {
  kit k;
  k.out(0x83, 0xB0, 10);
  EXPECT_EQ(std::string(k.message()), "8255 mode 1 is not simulated");
  k.out(0x80, 0x12, 20);
  EXPECT_EQ(std::string(k.message()), "8255 mode 1 is not simulated") << "a port write is not a control word";
  k.out(0x83, 0x80, 30);
  EXPECT_EQ(std::string(k.message()), "");
}

TEST(Kit, FedValuesAreReadInTurnAndTheLastRepeats) {
  kit k;
  k.switches = 0x77;
  k.feed(0x00, {0x05, 0x07});
  EXPECT_EQ(k.in(0x00), 0x05);
  EXPECT_EQ(k.in(0x00), 0x07);
  EXPECT_EQ(k.in(0x00), 0x07);
  k.feed(0x40, {0x01});
  EXPECT_EQ(k.in(0x40), 0x01) << "any port may be fed";
}

TEST(Kit, ANewRunClearsOutputsButKeepsTheSwitches) {
  kit k;
  k.switches = 0x0F;
  k.out(0x01, 0xFF, 10);
  k.out(0x83, 0x80, 20);
  k.out(0x80, 0x55, 30);
  k.start_run();
  EXPECT_EQ(k.leds(), 0);
  EXPECT_TRUE(k.outputs().empty());
  EXPECT_EQ(k.writes_to(0x01), 0u);
  EXPECT_EQ(k.in(0x80), 0xFF) << "the 8255 is reset: an input again";
  EXPECT_EQ(k.switches, 0x0F);
}

TEST(Kit, SegmentsFollowTheLayoutsWiring) {
  kit_layout layout;
  layout.segment_of_bit = {7, 6, 5, 4, 3, 2, 1, 0};  // bit 0 drives the point
  kit k(layout);
  k.out(0x10, 0x01, 10);
  EXPECT_EQ(k.segments(0), 0x80);
}

}  // namespace
