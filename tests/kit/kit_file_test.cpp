// Kit files: the devices moved, the segments wired otherwise, the board
// chosen, and every mistake named at its line and column.
#include <gtest/gtest.h>

#include "kit/kit_file.h"

namespace {

TEST(KitFile, PlacesTheDevices) {
  const kit_file_read r = read_kit_text(
      "switches = 0x20\nleds = 0x21\ndigits = [1, 2, 3, 4, 5, 6]\nppi = 0x40\n"
      "segments = [\"dp\", \"g\", \"f\", \"e\", \"d\", \"c\", \"b\", \"a\"]\nboard = \"stepper\"\n");
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].message;
  EXPECT_EQ(r.layout.switches, 0x20);
  EXPECT_EQ(r.layout.leds, 0x21);
  EXPECT_EQ(r.layout.digits[5], 6);
  EXPECT_EQ(r.layout.ppi, 0x40);
  EXPECT_EQ(r.layout.segment_of_bit[0], 7);
  EXPECT_EQ(r.layout.segment_of_bit[7], 0);
  EXPECT_EQ(r.layout.shown, kit_layout::board::stepper);
}

TEST(KitFile, AnEmptyFileIsTheDefaultKit) {
  const kit_file_read r = read_kit_text("");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.layout.ppi, 0x80);
  EXPECT_EQ(r.layout.digits[0], 0x10);
}

struct bad_file {
  const char* text;
  int line, column;
  const char* message;
};

class KitFileErrors : public testing::TestWithParam<bad_file> {};

TEST_P(KitFileErrors, NamesTheMistakeWhereItIs) {
  const kit_file_read r = read_kit_text(GetParam().text);
  ASSERT_EQ(r.errors.size(), 1u) << GetParam().text;
  EXPECT_EQ(r.errors[0].line, GetParam().line);
  EXPECT_EQ(r.errors[0].column, GetParam().column);
  EXPECT_NE(r.errors[0].message.find(GetParam().message), std::string::npos) << r.errors[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KitFileErrors,
    testing::Values(
        bad_file{"leds = 256\n", 1, 8, "0 to 255"}, bad_file{"leds = \"01\"\n", 1, 8, "0 to 255"},
        bad_file{"ppi = 0xFD\n", 1, 7, "0 to 252"}, bad_file{"digits = [1, 2]\n", 1, 10, "six ports"},
        bad_file{"segments = [\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"x\"]\n", 1, 48, "one of a, b"},
        bad_file{"segments = [\"a\", \"a\", \"c\", \"d\", \"e\", \"f\", \"g\", \"dp\"]\n", 1, 18, "named twice"},
        bad_file{"board = \"lift\"\n", 1, 9, "traffic"}, bad_file{"\nlamps = 1\n", 2, 1, "unknown key"},
        bad_file{"leds = = 1\n", 1, 8, ""}),
    [](const testing::TestParamInfo<bad_file>& info) { return "case" + std::to_string(info.index); });

}  // namespace
