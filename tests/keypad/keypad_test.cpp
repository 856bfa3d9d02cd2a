// The keypads: construction order and IDs, places on screen, and what each
// group enables and disables.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/desk.h"
#include "support/picture.h"

namespace {

// Before anything is drawn, the default constructor has numbered the
// buttons in the order of their definitions.
TEST(Keypad, ButtonsAreNumberedInTheirOrderOfConstruction) {
  EXPECT_EQ(exitbut.ID, 1);
  EXPECT_EQ(but[0].ID, 2);
  EXPECT_EQ(regbut[0].ID, 62);
  EXPECT_EQ(regpairbut[0].ID, 70);
  EXPECT_EQ(numberbut[0].ID, 75);
  EXPECT_EQ(jumpbut[7].ID, 98);
}

// Whether the caption area inside the edges of MOV, the first button,
// holds this colour.
bool ink(const scenario::outcome& o, int colour) { return picture::count_colour(o, colour, {342, 102, 370, 112}) > 0; }

struct placed {
  const button* b;
  const char* caption;
  int left, top, right, bottom, id;
};

TEST(Keypad, EveryKeypadHasItsPlacesAndIds) {
  const std::vector<placed> expected = {
      // clang-format off
      {&but[0], "MOV", 340, 100, 372, 114, 1},      {&but[3], "STA", 460, 100, 492, 114, 4},
      {&but[4], "LHLD", 340, 120, 372, 134, 5},     {&but[41], "Jc", 380, 300, 412, 314, 42},
      {&but[58], "CMA", 420, 380, 452, 394, 59},    {&but[59], "Undo", 460, 380, 492, 394, 60},
      {&regbut[0], "A", 520, 100, 540, 114, 107},   {&regbut[1], "B", 545, 100, 565, 114, 100},
      {&regbut[4], "E", 520, 120, 540, 134, 103},   {&regbut[7], "M", 595, 120, 615, 134, 106},
      {&regpairbut[0], "B", 545, 150, 565, 164, 200}, {&regpairbut[2], "H", 595, 150, 615, 164, 202},
      {&regpairbut[3], "SP", 545, 170, 565, 184, 203}, {&regpairbut[4], "PSW", 583, 170, 615, 184, 203},
      {&numberbut[0], "0", 520, 200, 540, 214, 300}, {&numberbut[7], "7", 595, 220, 615, 234, 307},
      {&numberbut[15], "F", 595, 260, 615, 274, 315}, {&jumpbut[0], "NZ", 570, 290, 590, 304, 400},
      {&jumpbut[3], "C", 595, 310, 615, 324, 403},   {&jumpbut[7], "M", 595, 350, 615, 364, 407},
      {&exitbut, "X", 624, 1, 637, 14, 98},
      // clang-format on
  };
  std::string seen;
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        for (const placed& p : expected) {
          const button& b = *p.b;
          if (std::string(b.caption) != p.caption || b.left != p.left || b.top != p.top || b.right != p.right ||
              b.bottom != p.bottom || b.ID != p.id || b.color != LIGHTGRAY)
            seen += std::string(p.caption) + ":" + std::to_string(b.left) + "," + std::to_string(b.top) + "-" +
                    std::to_string(b.right) + "," + std::to_string(b.bottom) + " id " + std::to_string(b.ID) + " ";
        }
      },
      [&] { return seen; });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "");
  EXPECT_TRUE(ink(o, BLACK)) << "enabled captions are black";
}

struct group_case {
  const char* name;
  std::function<void()> change;  // from the state that start-up leaves
  const char* enabled;
};
void PrintTo(const group_case& c, std::ostream* os) { *os << c.name; }


class Groups : public testing::TestWithParam<group_case> {};

TEST_P(Groups, EnableAndDisableTheirButtons) {
  const group_case& c = GetParam();
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        c.change();
      },
      desk::enabled);
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, c.enabled);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Changes, Groups,
    testing::Values(
        group_case{"StartUp", [] {}, "instr[all] regs[] pairs[] digits[] conds[]"},
        group_case{"RegistersNotM", [] { enable_grp(22); }, "instr[all] regs[A B C D E H L] pairs[] digits[] conds[]"},
        group_case{"NotMKeepsMEnabled", [] { enable_grp(2); enable_grp(22); },
                   "instr[all] regs[A B C D E H L M] pairs[] digits[] conds[]"},
        group_case{"PairsNeverPsw", [] { enable_grp(3); }, "instr[all] regs[] pairs[B D H SP] digits[] conds[]"},
        group_case{"PairsBD", [] { enable_grp(33); }, "instr[all] regs[] pairs[B D] digits[] conds[]"},
        group_case{"PairsDisableAllFive",
                   [] { enable_grp(3); regpairbut[PAIR_PSW].enable_button(LIGHTGRAY); disable_grp(3); },
                   "instr[all] regs[] pairs[] digits[] conds[]"},
        group_case{"DigitsSeven", [] { enable_grp(44); }, "instr[all] regs[] pairs[] digits[0 1 2 3 4 5 6 7] conds[]"},
        group_case{"Conditions", [] { disable_grp(1); enable_grp(5); },
                   "instr[none] regs[] pairs[] digits[] conds[NZ Z NC C PO PE P M]"},
        group_case{"EnableOnlyGroupsDisableNothing",
                   [] { enable_grp(2); enable_grp(3); enable_grp(4); disable_grp(22); disable_grp(33); disable_grp(44); },
                   "instr[all] regs[A B C D E H L M] pairs[B D H SP] digits[0 1 2 3 4 5 6 7 8 9 A B C D E F] conds[]"},
        group_case{"UnknownGroupsDoNothing", [] { enable_grp(6); enable_grp(0); disable_grp(6); disable_grp(0); },
                   "instr[all] regs[] pairs[] digits[] conds[]"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A disabled caption is grey with a white shadow; the group's disabling
// sets the drawing colour to WHITE first.
TEST(Groups, DisablingGreysTheCaptionsAndLeavesTheColourWhite) {
  int colour = -1;
  const scenario::outcome o = scenario::run(
      scenario::script(),
      [&] {
        desk::draw();
        setcolor(RED);
        disable_grp(1);
        colour = getcolor();
      },
      [&] { return std::to_string(colour); });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, std::to_string(WHITE));
  EXPECT_TRUE(ink(o, DARKGRAY));
  EXPECT_FALSE(ink(o, BLACK));
}

}  // namespace
