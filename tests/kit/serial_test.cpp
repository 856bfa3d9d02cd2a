// The serial lines: text sent as SID levels comes back from the decoder,
// at a rate given or measured, and broken frames are not read as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/serial.h"

namespace {

// The edges of a line that carries text at the rate from start on, after
// it was raised to idle at idle_at, as a program's SIM calls would make it.
std::vector<serial_edge> edges_of(const std::string& text, std::uint64_t idle_at, std::uint64_t start,
                                  std::uint64_t bit) {
  std::vector<serial_edge> out{{idle_at, true}};
  bool level = true;
  for (std::uint64_t t = start; t < start + bit * 11 * text.size() + bit; ++t) {
    const bool now = serial_level(text, start, bit, t);
    if (now != level) out.push_back({t, level = now});
  }
  return out;
}

TEST(Serial, TextSentComesBack) {
  const std::uint64_t bit = 27927;  // 110 baud at 3.072 MHz
  const auto edges = edges_of("HELLO", 100, 5000, bit);
  const serial_text given = decode_serial(edges, 5000 + bit * 60, bit);
  EXPECT_EQ(given.text, "HELLO");
  const serial_text measured = decode_serial(edges, 5000 + bit * 60, 0);
  EXPECT_EQ(measured.text, "HELLO");
  EXPECT_EQ(measured.bit_tstates, bit);
  EXPECT_TRUE(measured.measured);
}

TEST(Serial, AFrameNotYetCompleteIsNotRead) {
  const std::uint64_t bit = 100;
  const auto edges = edges_of("AB", 0, 1000, bit);
  EXPECT_EQ(decode_serial(edges, 1000 + bit * 11 + bit * 5, bit).text, "A");
}

TEST(Serial, AMissingStopBitDropsTheCharacter) {
  const std::uint64_t bit = 100;
  // Start bit at 1000, data 0x00, and the line still low at the stop bit.
  const std::vector<serial_edge> edges{{0, true}, {1000, false}, {2200, true}};
  EXPECT_EQ(decode_serial(edges, 5000, bit).text, "");
}

TEST(Serial, LevelsOfText) {
  // 'A' = 41H: start 0, bits 1 0 0 0 0 0 1 0, stops 1 1.
  const bool want[11] = {false, true, false, false, false, false, false, true, false, true, true};
  for (int b = 0; b < 11; ++b) EXPECT_EQ(serial_level("A", 50, 10, 50 + 10 * b + 5), want[b]) << "bit " << b;
  EXPECT_TRUE(serial_level("A", 50, 10, 49)) << "idle before";
  EXPECT_TRUE(serial_level("A", 50, 10, 50 + 110)) << "idle after";
  EXPECT_TRUE(serial_level("AB", 50, 10, 50 + 105)) << "the second stop bit";
  EXPECT_FALSE(serial_level("AB", 50, 10, 50 + 115)) << "the next start bit";
}

}  // namespace
