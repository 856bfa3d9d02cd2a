// Loading the Coding Sheet into memory for a run, and refusing a program
// that does not fit the memory window.
#include <gtest/gtest.h>

#include <string>

#include "core/screen_machine.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/desk.h"

namespace {

std::string bytes(unsigned from, unsigned count) {
  std::string s;
  for (unsigned a = from; a < from + count; ++a) {
    char b[4];
    std::snprintf(b, sizeof b, "%02X ", mem[a - MEM_BASE]);
    s += b;
  }
  return s;
}

TEST(Execute, LoadsTheBytesFrom2000WithHltBehindAndRuns) {
  bool ran = false;
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        desk::enter({0x3E, 0x05});
        desk::enter({0x76});
        mem[4] = 0x11;  // left by an earlier, longer program
        ran = sheet1.execute(0).has_value();
      },
      [&] { return std::to_string(ran) + " " + bytes(0x2000, 5) + std::to_string(A); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "1 3E 05 76 76 11 5");
  ASSERT_FALSE(o.tones.empty());
  EXPECT_EQ(o.tones.back().hz, 700u);
}

TEST(Execute, AnEmptyListStoresOnlyHlt) {
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [] {
        desk::draw();
        sheet1.execute(0);
      },
      [] { return bytes(0x2000, 2); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "76 00 ");
}

// n bytes: HLT first, so that a run that starts ends at once.
void program_of(int n) {
  desk::enter({0x76});
  for (int i = 1; i < n; ++i) desk::enter({0x00});
}

int nonzero_bytes() {
  int n = 0;
  for (unsigned char b : mem) n += b != 0;
  return n;
}

TEST(Execute, AProgramWhoseHltWouldPass3FFFIsRefusedAndNothingRuns) {
  scenario::script s;
  s.wait(500).key(KEY_ENTER);
  bool ran = true;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        desk::draw();
        program_of(0x2000);
        ran = sheet1.execute(0).has_value();
      },
      [&] {
        return std::to_string(ran) + " " + std::to_string(nonzero_bytes()) +
               (screen::find_text(PROGRAM_TOO_LONG) ? " told" : " not told");
      });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "0 0 told");
  for (const scenario::tone& t : o.tones) EXPECT_NE(t.hz, 700u) << "no run ended";
}

TEST(Execute, AProgramThatFillsTheWindowExactlyRuns) {
  bool ran = false;
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        program_of(0x1FFF);
        ran = sheet1.execute(0).has_value();
      },
      [&] { return std::to_string(ran) + " " + bytes(0x3FFE, 2); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "1 00 76 ");
}

TEST(Execute, DataThatTheProgramStoresIsListedOnTheDataSheet) {
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [] {
        desk::draw();
        desk::enter({0x3E, 0x12});
        desk::enter({0x32, 0xFF, 0x3F});
        desk::enter({0x76});
        sheet1.execute(0);
        sheet2.showdata();
      },
      [] {
        return std::string(screen::find_text("3FFF", 200, 96, 235, 112) ? "3FFF" : "-") +
               (screen::find_text("12", 236, 96, 262, 112) ? " 12" : " -");
      });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "3FFF 12");
}

}  // namespace
