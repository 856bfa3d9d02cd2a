// Each sample opened with F3 from a folder holding a copy of it, given its
// input bytes in memory, run with F9: the bytes it writes are the known
// result.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/screen_machine.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "sample_programs.h"
#include "sheets/codesheet.h"
#include "shell_script.h"
#include "support/cod_writer.h"
#include "support/scratch_folder.h"
#include "support/slurp.h"

namespace {

struct bytes_at {
  unsigned address;
  std::vector<int> bytes;
};

struct register_value {
  char name;
  int value;
};

struct run_case {
  const char* name;
  const char* sample;
  std::vector<bytes_at> input;
  bytes_at output;
  std::vector<register_value> registers = {};
};

void PrintTo(const run_case& c, std::ostream* os) { *os << c.name; }

std::string hex(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(v));
  return text;
}

std::string text_of(const bytes_at& b) {
  std::string out = "[" + hex(b.address >> 8) + hex(b.address & 0xFF) + "]=";
  for (std::size_t k = 0; k < b.bytes.size(); ++k) out += (k ? "," : "") + hex(b.bytes[k]);
  return out;
}

std::uint8_t* register_named(char letter) {
  switch (letter) {
    case 'A': return &A;
    case 'B': return &B;
    case 'C': return &C;
    case 'D': return &D;
    case 'E': return &E;
    case 'H': return &H;
    case 'L': return &L;
    default:
      ADD_FAILURE() << "no register named " << letter;
      return &A;  // the case has failed already: any register will do
  }
}

// What the run left: the output bytes, then the registers asked for.
std::string result(const run_case& c) {
  bytes_at seen{c.output.address, {}};
  for (std::size_t k = 0; k < c.output.bytes.size(); ++k) seen.bytes.push_back(mem[c.output.address + k - MEM_BASE]);
  std::string out = text_of(seen);
  for (const register_value& r : c.registers) out += std::string(" ") + r.name + "=" + hex(*register_named(r.name));
  return out;
}

std::string expected(const run_case& c) {
  std::string out = text_of(c.output);
  for (const register_value& r : c.registers) out += std::string(" ") + r.name + "=" + hex(r.value);
  return out;
}

class SampleRun : public testing::TestWithParam<run_case> {};

TEST_P(SampleRun, GivesTheKnownResult) {
  const run_case& c = GetParam();
  scratch_folder dir;
  cod_writer::write(dir.file(cod_file_name(c.sample)), slurp(sample_path(c.sample)));

  scenario::script s;
  open_with_f3(s, c.sample).ext_key(SCAN_F9);
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        ASSERT_TRUE(dir.enter());
        for (const bytes_at& in : c.input)
          for (std::size_t k = 0; k < in.bytes.size(); ++k)
            mem[in.address + k - MEM_BASE] = static_cast<unsigned char>(in.bytes[k]);
        shell_test::whole_program();
      },
      [&] {
        const bool done = shell_test::shown("Program Executed", shell_test::DONE_BOX);
        return std::string(sheet1.file_name) + (done ? " ran " : " did not run ") + result(c);
      });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, cod_file_name(c.sample) + " ran " + expected(c));
}

using V = std::vector<int>;

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleRun,
    testing::Values(run_case{"AdditionSmall", "ADDITION", {{0x3000, V{0x05, 0x03}}}, {0x3002, V{0x08}}},
                    run_case{"AdditionCarryDropped", "ADDITION", {{0x3000, V{0xF0, 0x20}}}, {0x3002, V{0x10}}},

                    // Two BCD digits at 3002H, the carry out at 3003H.
                    run_case{"BcdNoCarry", "BCDADD", {{0x3000, V{0x38, 0x45}}}, {0x3002, V{0x83, 0x00}}},
                    run_case{"BcdCarryFromBothDigits", "BCDADD", {{0x3000, V{0x75, 0x48}}}, {0x3002, V{0x23, 0x01}}},
                    run_case{"BcdNinetyNinePlusOne", "BCDADD", {{0x3000, V{0x99, 0x01}}}, {0x3002, V{0x00, 0x01}}},

                    // The byte behind the block must stay as it was.
                    run_case{"BlockMoveTenBytes",
                             "BLOCKMOV",
                             {{0x3000, V{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB}}},
                             {0x3100, V{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x00}}},
                    run_case{"BlockMoveZeroesToo",
                             "BLOCKMOV",
                             {{0x3000, V{0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}},
                              {0x3100, V{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}}},
                             {0x3100, V{0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x5A}}},

                    // The product low byte first.
                    run_case{"MultiplySmall", "MULTIPLY", {{0x3000, V{0x0C, 0x0B}}}, {0x3002, V{0x84, 0x00}}},
                    run_case{"MultiplyLargest", "MULTIPLY", {{0x3000, V{0xFF, 0xFF}}}, {0x3002, V{0x01, 0xFE}}},
                    run_case{"MultiplyByOne", "MULTIPLY", {{0x3000, V{0xFF, 0x01}}}, {0x3002, V{0xFF, 0x00}}},
                    run_case{"MultiplyByZero", "MULTIPLY", {{0x3000, V{0x37, 0x00}}}, {0x3002, V{0x00, 0x00}}},
                    run_case{"MultiplyZeroBy", "MULTIPLY", {{0x3000, V{0x00, 0x37}}}, {0x3002, V{0x00, 0x00}}},

                    // Unsigned order, repeats kept; the byte behind the ten is not taken in.
                    run_case{"BubbleMixed",
                             "BUBBLE",
                             {{0x3000, V{0x80, 0x7F, 0xFF, 0x00, 0x42, 0x01, 0x42, 0xFE, 0x10, 0x81, 0x05}}},
                             {0x3000, V{0x00, 0x01, 0x10, 0x42, 0x42, 0x7F, 0x80, 0x81, 0xFE, 0xFF, 0x05}}},
                    run_case{"BubbleReversed",
                             "BUBBLE",
                             {{0x3000, V{0x0A, 0x09, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}}},
                             {0x3000, V{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x00}}},
                    run_case{"BubbleSorted",
                             "BUBBLE",
                             {{0x3000, V{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}}},
                             {0x3000, V{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A}}},

                    // The count at 3000H, the bytes behind it, the sum at 3100H. The
                    // subroutine gives the caller's C and HL back, so after XCHG DE
                    // still points at the list.
                    run_case{"SubroutineSum",
                             "SUBR",
                             {{0x3000, V{0x03, 0x10, 0x20, 0x30}}},
                             {0x3100, V{0x60, 0x00}},
                             {{'C', 0x03}, {'D', 0x30}, {'E', 0x01}}},
                    run_case{"SubroutineSumCarries",
                             "SUBR",
                             {{0x3000, V{0x04, 0xFF, 0xFF, 0xFF, 0xFF}}},
                             {0x3100, V{0xFC, 0x03}},
                             {{'C', 0x04}, {'D', 0x30}, {'E', 0x01}}},
                    run_case{"SubroutineNoBytes",
                             "SUBR",
                             {{0x3000, V{0x00, 0x55}}},
                             {0x3100, V{0x00, 0x00}},
                             {{'C', 0x00}, {'D', 0x30}, {'E', 0x01}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
