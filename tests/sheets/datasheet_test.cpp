// The Data Sheet: entries from the hexadecimal keypad, the listing of the
// data area, the limit of 20 entries and a full sheet.
#include <gtest/gtest.h>

#include <string>

#include "core/screen_machine.h"
#include "platform/screen.h"
#include "support/desk.h"
#include "support/picture.h"

namespace {

constexpr int SHEET_X = 200, SHEET_Y = 80;
constexpr int KEYPAD_GAP_X = 542, KEYPAD_GAP_Y = 207;  // between "0" and "1"
constexpr int ELSEWHERE_X = 100, ELSEWHERE_Y = 450;

// A click or a quick tap at a place, or on a digit.
struct hand {
  scenario::script s;
  bool quick;
  hand& at(int x, int y) {
    if (quick)
      desk::tap_at(s, x, y);
    else
      s.click(x, y);
    s.wait(100);
    return *this;
  }
  hand& digits(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      const char caption[2] = {*k, '\0'};
      if (quick)
        desk::tap(s, caption, desk::DIGITS);
      else
        desk::click(s, caption, desk::DIGITS);
    }
    s.wait(100);
    return *this;
  }
  // Activates the Data Sheet and starts an entry with a press on the keypad.
  hand& entry(const char* keys) {
    at(230, 200).at(KEYPAD_GAP_X, KEYPAD_GAP_Y);
    return digits(keys);
  }
};

bool row_shows(int row, int left_dx, int right_dx, const char* text) {
  return screen::find_text(text, SHEET_X + left_dx, SHEET_Y + 16 * (row + 1) - 2, SHEET_X + right_dx,
                           SHEET_Y + 16 * (row + 2) + 2) != nullptr;
}

bool data_cell_ink(const scenario::outcome& o, int row) {
  const picture::area cell{SHEET_X + 37, SHEET_Y + 16 * (row + 1) + 1, SHEET_X + 61, SHEET_Y + 16 * (row + 2) - 1};
  return picture::count_colour(o, BLACK, cell) > 0;
}

std::string byte_at(unsigned address) {
  char b[3];
  std::snprintf(b, sizeof b, "%02X", mem[address - MEM_BASE]);
  return b;
}

class DataEntry : public testing::TestWithParam<bool> {};

TEST_P(DataEntry, StoresTheByteDrawsItsDigitsAndListsItAfterwards) {
  hand h{{}, GetParam()};
  h.s.wait(20);
  h.entry("0507F");
  const scenario::outcome during = scenario::run(h.s, desk::run, [] {
    return byte_at(0x3050) + (row_shows(0, 0, 35, "5") ? " 5" : "") + (row_shows(0, 36, 62, "F") ? " F" : "");
  });
  EXPECT_EQ(during.error, "");
  EXPECT_EQ(during.report, "7F 5 F");
  ASSERT_FALSE(during.tones.empty());
  EXPECT_EQ(during.tones.back().hz, 1000u);
  EXPECT_EQ(during.tones.back().ms, 50u);

  // Ending entry and starting it again lists the data area afresh.
  h.at(ELSEWHERE_X, ELSEWHERE_Y).at(230, 200);
  const scenario::outcome after = scenario::run(h.s, desk::run, [] {
    return std::string(row_shows(0, 0, 35, "3050") ? "3050" : "-") + (row_shows(0, 36, 62, "7F") ? " 7F" : " -");
  });
  EXPECT_EQ(after.report, "3050 7F");
}

INSTANTIATE_TEST_SUITE_P(Hands, DataEntry, testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "QuickTaps" : "Clicks"); });

TEST(DataEntry, AZeroByteIsShownUntilTheNextListing) {
  hand h{{}, false};
  h.s.wait(20);
  h.entry("01000");
  const scenario::outcome during = scenario::run(h.s, desk::run);
  EXPECT_TRUE(data_cell_ink(during, 0));
  h.at(ELSEWHERE_X, ELSEWHERE_Y).at(230, 200);
  const scenario::outcome after = scenario::run(h.s, desk::run);
  EXPECT_FALSE(data_cell_ink(after, 0));
}

// With 19 entries made, one more is taken; after it every press on the
// keypad beeps low and nothing is stored.
TEST(DataEntry, TheTwentyFirstEntryBeepsAndStoresNothing) {
  hand h{{}, false};
  h.s.wait(20);
  h.entry("00142").at(KEYPAD_GAP_X, KEYPAD_GAP_Y).digits("02055");
  int count = 0;
  const scenario::outcome o = scenario::run(
      h.s,
      [] {
        sheet2.datacount = DATA_ENTRY_LIMIT - 1;
        desk::run();
      },
      [&] {
        for (unsigned char b : mem) count += b != 0;
        return byte_at(0x3001) + " " + std::to_string(count) + " " + std::to_string(sheet2.datacount);
      });
  EXPECT_EQ(o.report, "42 1 20");
  ASSERT_EQ(o.tones.size(), 7u);
  EXPECT_EQ(o.tones[0].hz, 1000u);
  for (std::size_t i = 1; i < o.tones.size(); ++i) {
    EXPECT_EQ(o.tones[i].hz, 500u);
    EXPECT_EQ(o.tones[i].ms, 150u);
  }
}

// A tap that ends data entry, made while the refusal beeps, still ends it.
TEST(DataEntry, ATapDuringTheRefusalBeepIsNotLost) {
  hand h{{}, true};
  h.s.wait(20);
  h.at(230, 200);
  desk::tap_at(h.s, KEYPAD_GAP_X, KEYPAD_GAP_Y);
  h.s.wait(20);
  desk::tap_at(h.s, ELSEWHERE_X, ELSEWHERE_Y);
  h.s.wait(300);
  const scenario::outcome o = scenario::run(
      h.s,
      [] {
        sheet2.datacount = DATA_ENTRY_LIMIT;
        desk::run();
      },
      desk::enabled);
  EXPECT_EQ(o.report, "instr[all] regs[] pairs[] digits[] conds[]");
}

// 25 non-zero bytes: 19 rows and "more"; nothing below the sheet's bottom
// edge, neither from the listing nor from an entry made when it is full.
TEST(DataSheetListing, MoreBytesThanRowsStayInsideTheSheet) {
  hand h{{}, false};
  h.s.wait(20);
  h.entry("0F001");
  const scenario::outcome o = scenario::run(
      h.s,
      [] {
        for (unsigned a = 0x3000; a < 0x3019; ++a) mem[a - MEM_BASE] = 0x11;
        desk::run();
      },
      [] {
        return std::string(row_shows(18, 0, 35, "3012") ? "3012" : "-") +
               (row_shows(19, 0, 62, DATA_MORE) ? " more" : "") + (row_shows(19, 0, 35, "3013") ? " 3013" : "") + " " +
               byte_at(0x30F0);
      });
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.report, "3012 more 01");
  EXPECT_EQ(picture::count_colour(o, BLACK, {SHEET_X, 417, SHEET_X + 62, 423}), 0);
  EXPECT_EQ(picture::count_colour(o, LIGHTGRAY, {SHEET_X, 417, SHEET_X + 62, 423}), 0);
  EXPECT_TRUE(data_cell_ink(o, 19)) << "the entry takes the last row";
}

// The sheet has 20 rows: 20 bytes fit, and only a 21st needs "more" in
// the last row, the 19 first listed above it.
TEST(DataSheetListing, TwentyBytesFitAndTheTwentyFirstNeedsMore) {
  struct count_case {
    unsigned bytes;
    const char* rows;  // rows 18 and 19, "-" for an empty one
  };
  const count_case cases[] = {{19, "3012 -"}, {20, "3012 3013"}, {21, "3012 more"}};
  for (const count_case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const unsigned n = c.bytes;
    const scenario::outcome o = scenario::run(
        scenario::script(),
        [n] {
          desk::draw();
          for (unsigned a = 0x3000; a < 0x3000 + n; ++a) mem[a - MEM_BASE] = 0x11;
          sheet2.showdata();
        },
        [] {
          const std::string last = row_shows(19, 0, 35, "3013")      ? "3013"
                                   : row_shows(19, 0, 62, DATA_MORE) ? "more"
                                                                     : "-";
          return std::string(row_shows(18, 0, 35, "3012") ? "3012" : "-") + " " + last +
                 (row_shows(19, 0, 35, "3014") ? " 3014" : "");
        });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, c.rows);
    EXPECT_EQ(data_cell_ink(o, 19), n >= 20) << "the last row holds a byte or \"more\"";
  }
}

TEST(DataSheetListing, ListsTheNonZeroBytesInAddressOrder) {
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [] {
        desk::draw();
        mem[0x3FFF - MEM_BASE] = 0x12;
        mem[0x3000 - MEM_BASE] = 0x0A;
        sheet2.showdata();
      },
      [] {
        return std::string(row_shows(0, 0, 35, "3000") && row_shows(0, 36, 62, "0A") ? "3000 0A" : "-") +
               (row_shows(1, 0, 35, "3FFF") && row_shows(1, 36, 62, "12") ? " 3FFF 12" : " -") + " " +
               std::to_string((datasheet::y1 - 80) / 16);
      });
  EXPECT_EQ(o.report, "3000 0A 3FFF 12 2");
  EXPECT_FALSE(data_cell_ink(o, 2));
}

}  // namespace
