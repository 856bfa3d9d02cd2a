// The reg operations on their own: the flag rules at the edges where they
// are most easily got wrong, the pair operations and the flag byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "core/reg.h"

namespace {

struct reg_case {
  const char* name;
  std::uint8_t a, operand, flags;  // A, B and the flag byte before
  std::function<void()> op;        // on A with B as the operand
  std::uint8_t want_a, want_flags;
};

class RegOps : public testing::TestWithParam<reg_case> {};

TEST_P(RegOps, ResultAndFlags) {
  const reg_case& c = GetParam();
  A < c.a;
  B < c.operand;
  A.putFLAG(c.flags);
  c.op();
  EXPECT_EQ(A.get(), c.want_a);
  EXPECT_EQ(A.getFLAG(), c.want_flags) << std::hex << "flag byte " << A.getFLAG();
  EXPECT_EQ(B.get(), c.operand) << "the operand changed";
}

// Flag bytes: S 80, Z 40, AC 10, P 04, CY 01.
INSTANTIATE_TEST_SUITE_P(
    Edges, RegOps,
    testing::Values(
        reg_case{"Add80To80", 0x80, 0x80, 0x00, [] { A += B; }, 0x00, 0x45},
        reg_case{"Add06To3ACarriesTheLowDigit", 0x3A, 0x06, 0x00, [] { A += B; }, 0x40, 0x10},
        reg_case{"AddImmediateIgnoresIncomingCarry", 0xFF, 0, 0x01, [] { A += static_cast<unsigned char>(0x01); }, 0x00, 0x55},
        reg_case{"AdcCountsCarryInTheLowDigit", 0x0F, 0x00, 0x01, [] { A + B; }, 0x10, 0x10},
        reg_case{"AdcCarryIntoBit8", 0xFF, 0x00, 0x01, [] { A + static_cast<unsigned char>(0x00); }, 0x00, 0x55},
        reg_case{"Sub02From01", 0x01, 0x02, 0x00, [] { A -= B; }, 0xFF, 0x95},
        reg_case{"SubA", 0x3E, 0x00, 0x11, [] { A -= A; }, 0x00, 0x44},
        reg_case{"SbbBorrowIntoTheLowDigit", 0x10, 0x01, 0x01, [] { A - B; }, 0x0E, 0x10},
        reg_case{"SbbBorrowCountedTwice", 0x00, 0xFF, 0x01, [] { A - static_cast<unsigned char>(0xFF); }, 0x00, 0x55},
        reg_case{"Cmp90With01", 0x90, 0x01, 0x00, [] { A.cmp(B); }, 0x90, 0x90},
        reg_case{"Cmp01With90", 0x01, 0x90, 0x00, [] { A.cmp(B); }, 0x01, 0x05},
        reg_case{"CmpEqual", 0x42, 0x42, 0x01, [] { A.cmp(0x42); }, 0x42, 0x44},
        reg_case{"InrFFKeepsCarrySet", 0xFF, 0, 0x01, [] { ++A; }, 0x00, 0x55},
        reg_case{"InrFFKeepsCarryClear", 0xFF, 0, 0x00, [] { ++A; }, 0x00, 0x54},
        reg_case{"Dcr00", 0x00, 0, 0x00, [] { --A; }, 0xFF, 0x94},
        reg_case{"Dcr00KeepsCarry", 0x00, 0, 0x01, [] { --A; }, 0xFF, 0x95},
        reg_case{"Dcr01", 0x01, 0, 0x00, [] { --A; }, 0x00, 0x44},
        reg_case{"Daa38Plus45", 0x38, 0x45, 0x00, [] { A += B; A.daa(); }, 0x83, 0x90},
        reg_case{"Daa99Plus01", 0x99, 0x01, 0x00, [] { A += B; A.daa(); }, 0x00, 0x55},
        reg_case{"Daa90Plus90KeepsCarry", 0x90, 0x90, 0x00, [] { A += B; A.daa(); }, 0x80, 0x81},
        reg_case{"DaaFA", 0xFA, 0, 0x00, [] { A.daa(); }, 0x60, 0x15},
        reg_case{"AnaSetsAcClearsCarry", 0xF0, 0x0F, 0x01, [] { A & B; }, 0x00, 0x54},
        reg_case{"AniWithInt", 0xFF, 0, 0x01, [] { A & 0x81; }, 0x81, 0x94},
        reg_case{"OraClearsAcAndCarry", 0xF0, 0x0F, 0x11, [] { A | B; }, 0xFF, 0x84},
        reg_case{"XraClearsAcAndCarry", 0xF0, 0xFF, 0x11, [] { A ^ B; }, 0x0F, 0x04},
        reg_case{"XraA", 0x5A, 0, 0x11, [] { A ^ A; }, 0x00, 0x44},
        reg_case{"CmaTouchesNoFlag", 0x5A, 0, 0xD5, [] { ~A; }, 0xA5, 0xD5},
        reg_case{"Rlc80", 0x80, 0, 0x00, [] { A << 1; }, 0x01, 0x01},
        reg_case{"Ral80KeepsZ", 0x80, 0, 0x40, [] { A <<= 1; }, 0x00, 0x41},
        reg_case{"RalBringsCarryIn", 0x01, 0, 0x01, [] { A <<= 1; }, 0x03, 0x00},
        reg_case{"Rrc01", 0x01, 0, 0x00, [] { A >> 1; }, 0x80, 0x01},
        reg_case{"Rar01KeepsZ", 0x01, 0, 0x40, [] { A >>= 1; }, 0x00, 0x41},
        reg_case{"RarBringsCarryIn", 0x00, 0, 0x01, [] { A >>= 1; }, 0x80, 0x00},
        reg_case{"CmcTwice", 0x00, 0, 0x54, [] { A.cmc(); A.cmc(); }, 0x00, 0x54},
        reg_case{"StcThenCmc", 0x00, 0, 0x00, [] { A.stc(); A.cmc(); }, 0x00, 0x00},
        reg_case{"StcKeepsTheOthers", 0x00, 0, 0xD4, [] { A.stc(); }, 0x00, 0xD5},
        reg_case{"FlagOfAnIncrementedZero", 0x33, 0, 0x01, [] { A.flag(0x00); }, 0x33, 0x55},
        reg_case{"FlagOf80", 0x33, 0, 0x00, [] { A.flag(0x80); }, 0x33, 0x90}),
    [](const testing::TestParamInfo<reg_case>& i) { return std::string(i.param.name); });

TEST(RegPairs, IncrementAndDecrementCarryAcrossTheHalves) {
  struct row {
    std::uint8_t hi, lo;
    bool up;
    std::uint8_t want_hi, want_lo;
  };
  const row rows[] = {{0xFF, 0xFF, true, 0x00, 0x00}, {0x12, 0xFF, true, 0x13, 0x00}, {0x12, 0x34, true, 0x12, 0x35},
                      {0x00, 0x00, false, 0xFF, 0xFF}, {0x13, 0x00, false, 0x12, 0xFF}, {0x12, 0x35, false, 0x12, 0x34}};
  for (const row& r : rows) {
    B < r.hi;
    C < r.lo;
    A.putFLAG(0xD5);
    if (r.up) B.inx(C); else B.dcx(C);
    EXPECT_EQ(B.loc(C), r.want_hi * 256u + r.want_lo) << std::hex << r.hi * 256 + r.lo << (r.up ? " up" : " down");
    EXPECT_EQ(A.getFLAG(), 0xD5) << "a pair step changed a flag";
  }
}

TEST(RegPairs, DoubleAddSetsOnlyTheCarry) {
  struct row {
    unsigned hl, operand, flags, want_hl, want_flags;
  };
  // DAD H is the case where the operand is the destination itself.
  const row rows[] = {{0x8000, 0x8000, 0x40, 0x0000, 0x41}, {0x1234, 0x1234, 0x01, 0x2468, 0x00},
                      {0x00FF, 0x0001, 0x00, 0x0100, 0x00}, {0xFFFF, 0x0001, 0x94, 0x0000, 0x95}};
  for (const row& r : rows) {
    H < static_cast<unsigned char>(r.hl >> 8);
    L < static_cast<unsigned char>(r.hl);
    A.putFLAG(static_cast<int>(r.flags));
    if (r.operand == r.hl) {
      H.dad(H, L, L);
    } else {
      D < static_cast<unsigned char>(r.operand >> 8);
      E < static_cast<unsigned char>(r.operand);
      H.dad(D, E, L);
    }
    EXPECT_EQ(H.loc(L), r.want_hl) << std::hex << r.hl << " + " << r.operand;
    EXPECT_EQ(A.getFLAG(), static_cast<int>(r.want_flags)) << std::hex << r.hl << " + " << r.operand;
  }
  H < static_cast<unsigned char>(0x00);
  L < static_cast<unsigned char>(0x01);
  H.dad(0x2FFFu, L);
  EXPECT_EQ(H.loc(L), 0x3000u);
}

TEST(RegFlags, TheFlagByteKeepsOnlyItsFiveBits) {
  A.putFLAG(0xFF);
  EXPECT_EQ(A.getFLAG(), 0xD5);
  EXPECT_EQ(A.getS() + A.getZ() + A.getP() + A.getCY(), 4);
  A.putFLAG(0x2A);
  EXPECT_EQ(A.getFLAG(), 0x00);
  A.putFLAG(0x41);
  EXPECT_EQ(B.getZ(), 1) << "the flags are one set for every register";
  EXPECT_EQ(L.getCY(), 1);
  EXPECT_EQ(H.getS(), 0);
}

TEST(RegFlags, ParityCountsTheOnes) {
  const std::pair<unsigned char, int> rows[] = {{0x00, 1}, {0x01, 0}, {0x03, 1}, {0x80, 0}, {0xFF, 1}, {0x7F, 0}, {0x96, 1}};
  for (auto [value, even] : rows) {
    A < value;
    EXPECT_EQ(A.parity_chk(), even) << std::hex << int(value);
  }
}

// Run in a freshly started copy of this program: the other tests here
// change the registers.
TEST(RegStartDeathTest, EveryRegisterReadsFFBeforeAnythingRuns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool all_ff = true;
        for (const reg* r : {&A, &B, &C, &D, &E, &H, &L}) all_ff = all_ff && r->get() == 0xFF;
        std::exit(all_ff && A.getFLAG() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
