// The alu rules on their own: the flag rules at the edges where they are
// most easily got wrong, and DAD's carry.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "core/alu.h"

namespace {

struct alu_case {
  const char* name;
  std::uint8_t a, operand, flags;  // the accumulator, the operand and the flag byte before
  std::function<std::uint8_t(std::uint8_t a, std::uint8_t x, std::uint8_t& f)> op;
  std::uint8_t want_a, want_flags;
};

void PrintTo(const alu_case& c, std::ostream* os) { *os << c.name; }

class AluOps : public testing::TestWithParam<alu_case> {};

TEST_P(AluOps, ResultAndFlags) {
  const alu_case& c = GetParam();
  std::uint8_t f = c.flags;
  EXPECT_EQ(c.op(c.a, c.operand, f), c.want_a);
  EXPECT_EQ(f, c.want_flags) << std::hex << "flag byte " << int(f);
}

using alu::FCY;
// The carry in as the engine passes it to the carry forms.
unsigned carry(std::uint8_t f) { return f & FCY; }

// Flag bytes: S 80, Z 40, AC 10, P 04, CY 01.
INSTANTIATE_TEST_SUITE_P(
    Edges, AluOps,
    testing::Values(
        alu_case{"Add80To80", 0x80, 0x80, 0x00, [](auto a, auto x, auto& f) { return alu::add(a, x, 0, f); }, 0x00, 0x45},
        alu_case{"Add06To3ACarriesTheLowDigit", 0x3A, 0x06, 0x00, [](auto a, auto x, auto& f) { return alu::add(a, x, 0, f); }, 0x40, 0x10},
        alu_case{"AddIgnoresIncomingCarry", 0xFF, 0x01, 0x01, [](auto a, auto x, auto& f) { return alu::add(a, x, 0, f); }, 0x00, 0x55},
        alu_case{"AdcCountsCarryInTheLowDigit", 0x0F, 0x00, 0x01, [](auto a, auto x, auto& f) { return alu::add(a, x, carry(f), f); }, 0x10, 0x10},
        alu_case{"AdcCarryIntoBit8", 0xFF, 0x00, 0x01, [](auto a, auto x, auto& f) { return alu::add(a, x, carry(f), f); }, 0x00, 0x55},
        alu_case{"Sub02From01", 0x01, 0x02, 0x00, [](auto a, auto x, auto& f) { return alu::sub(a, x, 0, f); }, 0xFF, 0x95},
        alu_case{"SubA", 0x3E, 0x3E, 0x11, [](auto a, auto x, auto& f) { return alu::sub(a, x, 0, f); }, 0x00, 0x44},
        alu_case{"SbbBorrowIntoTheLowDigit", 0x10, 0x01, 0x01, [](auto a, auto x, auto& f) { return alu::sub(a, x, carry(f), f); }, 0x0E, 0x10},
        alu_case{"SbbBorrowCountedTwice", 0x00, 0xFF, 0x01, [](auto a, auto x, auto& f) { return alu::sub(a, x, carry(f), f); }, 0x00, 0x55},
        // A compare is a subtraction whose result is dropped.
        alu_case{"Cmp90With01", 0x90, 0x01, 0x00, [](auto a, auto x, auto& f) { alu::sub(a, x, 0, f); return a; }, 0x90, 0x90},
        alu_case{"Cmp01With90", 0x01, 0x90, 0x00, [](auto a, auto x, auto& f) { alu::sub(a, x, 0, f); return a; }, 0x01, 0x05},
        alu_case{"CmpEqual", 0x42, 0x42, 0x01, [](auto a, auto x, auto& f) { alu::sub(a, x, 0, f); return a; }, 0x42, 0x44},
        alu_case{"InrFFKeepsCarrySet", 0xFF, 0, 0x01, [](auto a, auto, auto& f) { return alu::inr(a, f); }, 0x00, 0x55},
        alu_case{"InrFFKeepsCarryClear", 0xFF, 0, 0x00, [](auto a, auto, auto& f) { return alu::inr(a, f); }, 0x00, 0x54},
        alu_case{"Dcr00", 0x00, 0, 0x00, [](auto a, auto, auto& f) { return alu::dcr(a, f); }, 0xFF, 0x94},
        alu_case{"Dcr00KeepsCarry", 0x00, 0, 0x01, [](auto a, auto, auto& f) { return alu::dcr(a, f); }, 0xFF, 0x95},
        alu_case{"Dcr01", 0x01, 0, 0x00, [](auto a, auto, auto& f) { return alu::dcr(a, f); }, 0x00, 0x44},
        alu_case{"Daa38Plus45", 0x38, 0x45, 0x00, [](auto a, auto x, auto& f) { return alu::daa(alu::add(a, x, 0, f), f); }, 0x83, 0x90},
        alu_case{"Daa99Plus01", 0x99, 0x01, 0x00, [](auto a, auto x, auto& f) { return alu::daa(alu::add(a, x, 0, f), f); }, 0x00, 0x55},
        alu_case{"Daa90Plus90KeepsCarry", 0x90, 0x90, 0x00, [](auto a, auto x, auto& f) { return alu::daa(alu::add(a, x, 0, f), f); }, 0x80, 0x81},
        alu_case{"DaaFA", 0xFA, 0, 0x00, [](auto a, auto, auto& f) { return alu::daa(a, f); }, 0x60, 0x15},
        alu_case{"AnaSetsAcClearsCarry", 0xF0, 0x0F, 0x01, [](auto a, auto x, auto& f) { return alu::ana(a, x, f); }, 0x00, 0x54},
        alu_case{"Ani81", 0xFF, 0x81, 0x01, [](auto a, auto x, auto& f) { return alu::ana(a, x, f); }, 0x81, 0x94},
        alu_case{"OraClearsAcAndCarry", 0xF0, 0x0F, 0x11, [](auto a, auto x, auto& f) { return alu::ora(a, x, f); }, 0xFF, 0x84},
        alu_case{"XraClearsAcAndCarry", 0xF0, 0xFF, 0x11, [](auto a, auto x, auto& f) { return alu::xra(a, x, f); }, 0x0F, 0x04},
        alu_case{"XraA", 0x5A, 0x5A, 0x11, [](auto a, auto x, auto& f) { return alu::xra(a, x, f); }, 0x00, 0x44},
        alu_case{"Rlc80", 0x80, 0, 0x00, [](auto a, auto, auto& f) { return alu::rlc(a, f); }, 0x01, 0x01},
        alu_case{"Ral80KeepsZ", 0x80, 0, 0x40, [](auto a, auto, auto& f) { return alu::ral(a, f); }, 0x00, 0x41},
        alu_case{"RalBringsCarryIn", 0x01, 0, 0x01, [](auto a, auto, auto& f) { return alu::ral(a, f); }, 0x03, 0x00},
        alu_case{"Rrc01", 0x01, 0, 0x00, [](auto a, auto, auto& f) { return alu::rrc(a, f); }, 0x80, 0x01},
        alu_case{"Rar01KeepsZ", 0x01, 0, 0x40, [](auto a, auto, auto& f) { return alu::rar(a, f); }, 0x00, 0x41},
        alu_case{"RarBringsCarryIn", 0x00, 0, 0x01, [](auto a, auto, auto& f) { return alu::rar(a, f); }, 0x80, 0x00},
        alu_case{"FlagOfAnIncrementedZero", 0x00, 0, 0x01, [](auto a, auto, auto& f) { alu::flag_inc(a, f); return a; }, 0x00, 0x55},
        alu_case{"FlagOf80", 0x80, 0, 0x00, [](auto a, auto, auto& f) { alu::flag_inc(a, f); return a; }, 0x80, 0x90}),
    [](const testing::TestParamInfo<alu_case>& i) { return std::string(i.param.name); });

TEST(AluDad, SetsOnlyTheCarry) {
  struct row {
    std::uint16_t hl, operand;
    std::uint8_t flags;
    std::uint16_t want_hl;
    std::uint8_t want_flags;
  };
  const row rows[] = {{0x8000, 0x8000, 0x40, 0x0000, 0x41},
                      {0x1234, 0x1234, 0x01, 0x2468, 0x00},
                      {0x00FF, 0x0001, 0x00, 0x0100, 0x00},
                      {0xFFFF, 0x0001, 0x94, 0x0000, 0x95},
                      {0x0001, 0x2FFF, 0x00, 0x3000, 0x00}};
  for (const row& r : rows) {
    std::uint8_t f = r.flags;
    EXPECT_EQ(alu::dad(r.hl, r.operand, f), r.want_hl) << std::hex << r.hl << " + " << r.operand;
    EXPECT_EQ(f, r.want_flags) << std::hex << r.hl << " + " << r.operand;
  }
}

}  // namespace
