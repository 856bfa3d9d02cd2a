// The Coding Sheet's list: editing at the edges, and the window that the
// listing shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "support/desk.h"
#include "support/picture.h"

namespace {

const auto MVI_A_05 = [] { desk::enter({0x3E, 0x05}); };
const auto LXI_H = [] { desk::enter({0x21, 0xFF, 0x2F}); };
const auto HLT = [] { desk::enter({0x76}); };
const auto INR_A = [] { desk::enter({0x3C}); };

std::string state() {
  return desk::listing() + " curr=" + std::to_string(sheet1.currno) + (sheet1.curr == sheet1.head ? " at head" : "");
}

struct edit_case {
  const char* name;
  std::function<void()> edit;  // from an empty sheet
  const char* after;
};
void PrintTo(const edit_case& c, std::ostream* os) { *os << c.name; }


class ListEdit : public testing::TestWithParam<edit_case> {};

TEST_P(ListEdit, KeepsTheEntriesAndTheCursorCount) {
  const edit_case& c = GetParam();
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        c.edit();
      },
      state);
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, c.after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Edges, ListEdit,
    testing::Values(
        edit_case{"UndoRemovesAllBytesOfTheNewest", [] { MVI_A_05(); LXI_H(); sheet1.undo(); },
                  "[MVI|A,05H|3E][ ||05] curr=2"},
        edit_case{"UndoOfTheOnlyInstruction", [] { MVI_A_05(); sheet1.undo(); }, " curr=0 at head"},
        edit_case{"UndoAfterUpRemovesTheInstructionAbove",
                  [] { MVI_A_05(); LXI_H(); HLT(); sheet1.moveup(); sheet1.undo(); },
                  "[MVI|A,05H|3E][ ||05][HLT||76] curr=2"},
        edit_case{"UpTwiceThenInsert",
                  [] { MVI_A_05(); LXI_H(); HLT(); sheet1.moveup(); sheet1.moveup(); INR_A(); },
                  "[MVI|A,05H|3E][ ||05][INR|A|3C][LXI|H,2FFFH|21][ ||FF][ ||2F][HLT||76] curr=3"},
        edit_case{"UpToTheHeadThenInsertFirst", [] { MVI_A_05(); sheet1.moveup(); INR_A(); },
                  "[INR|A|3C][MVI|A,05H|3E][ ||05] curr=1"},
        edit_case{"UpAtTheHead", [] { MVI_A_05(); sheet1.moveup(); sheet1.moveup(); },
                  "[MVI|A,05H|3E][ ||05] curr=0 at head"},
        edit_case{"DelOnTheHeadRemovesTheFirstInstruction",
                  [] { LXI_H(); HLT(); sheet1.moveup(); sheet1.moveup(); sheet1.del(); },
                  "[HLT||76] curr=0 at head"},
        edit_case{"DelInTheMiddle", [] { MVI_A_05(); LXI_H(); HLT(); sheet1.moveup(); sheet1.moveup(); sheet1.del(); },
                  "[MVI|A,05H|3E][ ||05][HLT||76] curr=2"},
        edit_case{"DelOnTheLastEntry", [] { MVI_A_05(); HLT(); sheet1.del(); },
                  "[MVI|A,05H|3E][ ||05][HLT||76] curr=3"},
        edit_case{"DownOntoAThreeByteInstruction",
                  [] { MVI_A_05(); LXI_H(); HLT(); sheet1.moveup(); sheet1.moveup(); sheet1.movedown(); },
                  "[MVI|A,05H|3E][ ||05][LXI|H,2FFFH|21][ ||FF][ ||2F][HLT||76] curr=5"},
        edit_case{"DownOnTheLastEntry", [] { MVI_A_05(); HLT(); sheet1.movedown(); },
                  "[MVI|A,05H|3E][ ||05][HLT||76] curr=3"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ListEdit, OnAnEmptyListChangesAndRedrawsNothing) {
  std::string seen;
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        const std::vector<std::uint8_t> before(screen::pixels(), screen::pixels() + 640 * 480);
        for (auto op : {&codesheet::undo, &codesheet::del, &codesheet::moveup, &codesheet::movedown}) {
          (sheet1.*op)();
          seen += std::memcmp(before.data(), screen::pixels(), before.size()) == 0 ? "same " : "drawn ";
        }
      },
      [&] { return seen + state(); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "same same same same  curr=0 at head");
}

TEST(ListEdit, AtohReadsHexadecimalText) {
  EXPECT_EQ(sheet1.atoh("0A"), 10);
  EXPECT_EQ(sheet1.atoh("FF"), 255);
  EXPECT_EQ(sheet1.atoh("2000"), 0x2000);
  EXPECT_EQ(sheet1.atoh(""), 0);
}

// --- the display ---

enum column { ADDR, MNEMO, OPERAND, OPCD };
constexpr int COLUMN_LEFT[] = {1, 33, 71, 121}, COLUMN_RIGHT[] = {31, 69, 119, 149};

int cell_top(int row) { return 80 + 16 * (row + 1) + 1; }

bool ink(const scenario::outcome& o, int row, column c, int colour) {
  const picture::area cell{15 + COLUMN_LEFT[c], cell_top(row), 15 + COLUMN_RIGHT[c], cell_top(row) + 14};
  return picture::count_colour(o, colour, cell) > 0;
}
bool row_ink(const scenario::outcome& o, int row, int colour) {
  return ink(o, row, ADDR, colour) || ink(o, row, MNEMO, colour) || ink(o, row, OPERAND, colour) ||
         ink(o, row, OPCD, colour);
}

// The texts last drawn in a cell, checked in the child where the text log is.
std::string shown(int row, column c, const char* text) {
  return screen::find_text(text, 15 + COLUMN_LEFT[c] - 1, cell_top(row) - 4, 15 + COLUMN_RIGHT[c] + 1,
                           cell_top(row) + 18)
             ? ""
             : std::string(" missing ") + text + " in row " + std::to_string(row);
}

TEST(Listing, RowsAfterTheFirstInstruction) {
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [] {
        desk::draw();
        MVI_A_05();
      },
      [] {
        return shown(0, ADDR, "2000") + shown(0, MNEMO, "MVI") + shown(0, OPERAND, "A,05H") + shown(0, OPCD, "3E") +
               shown(1, ADDR, "2001") + shown(1, OPCD, "05");
      });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "");
  EXPECT_TRUE(row_ink(o, 0, BLACK));
  EXPECT_FALSE(ink(o, 1, MNEMO, BLACK));
  EXPECT_FALSE(ink(o, 1, OPERAND, BLACK));
  EXPECT_FALSE(row_ink(o, 2, BLACK));
  for (int row = 0; row < 20; ++row) EXPECT_FALSE(row_ink(o, row, WHITE)) << "nothing follows the cursor";
}

TEST(Listing, EleventhByteShowsItsAddressWithoutLeadingZeros) {
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [] {
        desk::draw();
        for (int i = 0; i < 11; ++i) desk::enter({0x00});
      },
      [] { return shown(10, ADDR, "200A") + shown(10, OPCD, "00"); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "");
}

TEST(Listing, UpFromTheEndHighlightsTheLastInstructionInWhite) {
  const scenario::outcome o = scenario::run(scenario::script(), [] {
    desk::draw();
    MVI_A_05();
    LXI_H();
    sheet1.moveup();
  });
  ASSERT_TRUE(o.returned);
  EXPECT_TRUE(row_ink(o, 2, WHITE));
  EXPECT_FALSE(row_ink(o, 2, BLACK));
  for (int row : {0, 1, 3, 4}) EXPECT_FALSE(row_ink(o, row, WHITE)) << row;
}

// Instructions of one, two and three bytes, entered one by one past the
// twentieth row: the cursor never sits below row 18, the window starts on
// an instruction, and row 19 stays empty at the end of the list.
TEST(Listing, ScrollsByWholeInstructionsKeepingTheCursorRowAtMost18) {
  std::string seen;
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        for (int i = 0; i < 30; ++i) {
          if (i % 3 == 0) desk::enter({0x3C});
          if (i % 3 == 1) MVI_A_05();
          if (i % 3 == 2) LXI_H();
          const int row = sheet1.currno - sheet1.showstartno;
          if (row > 18 || row < 0) seen += " row " + std::to_string(row) + " after " + std::to_string(i);
          if (is_continuation(sheet1.showstart)) seen += " window starts mid-instruction";
        }
      },
      [&] { return seen + " start=" + std::to_string(sheet1.showstartno); });
  ASSERT_TRUE(o.returned);
  // 60 bytes: the window starts at byte 43, the 22nd instruction (the INR A
  // after seven rounds of 1 + 2 + 3 bytes), and the last one fills rows 15-17.
  EXPECT_EQ(o.report, " start=43");
  EXPECT_TRUE(row_ink(o, 17, BLACK));
  EXPECT_FALSE(row_ink(o, 18, BLACK));
  EXPECT_FALSE(row_ink(o, 19, BLACK));
}

// Addresses follow position: an instruction put in before others moves
// them on by its length.
TEST(Listing, AnInsertedInstructionMovesTheLaterAddresses) {
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [] {
        desk::draw();
        MVI_A_05();
        LXI_H();
        sheet1.moveup();
        INR_A();
      },
      [] { return shown(2, ADDR, "2002") + shown(3, ADDR, "2003") + shown(5, ADDR, "2005") + shown(3, MNEMO, "LXI"); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "");
}

// Up past the window's first row: the window restarts at the cursor, whose
// entry is row 0, with the highlighted instruction in row 1.
TEST(Listing, UpAboveTheWindowRestartsItAtTheCursor) {
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [] {
        desk::draw();
        for (int i = 0; i < 25; ++i) desk::enter({0x3C});
        const int first = sheet1.showstartno;
        while (sheet1.currno >= first) sheet1.moveup();
      },
      [] {
        char address[8];
        std::snprintf(address, sizeof address, "%X", 0x2000 + sheet1.currno - 1);
        return std::to_string(sheet1.showstartno) + "/" + std::to_string(sheet1.currno) + shown(0, ADDR, address);
      });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "6/6");
  EXPECT_FALSE(row_ink(o, 0, WHITE));
  EXPECT_TRUE(row_ink(o, 1, WHITE));
  EXPECT_FALSE(row_ink(o, 2, WHITE));
}

// While the builder waits for the data digits, the row shows what has been
// chosen and no opcode.
TEST(Listing, APendingInstructionShowsItsOperandSoFarAndNoOpcode) {
  scenario::script s;
  s.wait(20);
  desk::clicks(s, "i:MVI r:B d:7");
  const scenario::outcome o = scenario::run(s, desk::run, [] {
    return desk::listing() + shown(0, MNEMO, "MVI") + shown(0, OPERAND, "B,7");
  });
  EXPECT_EQ(o.report, "[MVI|B,7|--]");
  EXPECT_FALSE(ink(o, 0, OPCD, BLACK));
  EXPECT_TRUE(ink(o, 0, ADDR, BLACK));
}

}  // namespace
