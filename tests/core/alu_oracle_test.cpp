// Every 8-bit ALU operation over all operand values and both carry inputs,
// against the Z80 emulation library z80ex. The Z80 runs the same opcode
// bytes for these operations and its half carry follows the same rules as
// the auxiliary carry here, so result, S, Z, AC and CY must agree; P too
// for the logic operations (the Z80 keeps overflow there on arithmetic, so
// parity is counted directly instead).
#include <gtest/gtest.h>
#include <z80ex.h>

#include <bit>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/execute.h"
#include "core/machine.h"

namespace {

constexpr std::uint8_t S_ = 0x80, Z_ = 0x40, AC_ = 0x10, P_ = 0x04, CY_ = 0x01;
constexpr std::uint16_t Z80_OPERAND_AT = 0x8000;
constexpr unsigned DATA_AT = 0x3000;  // where M points on the 8085 side

// A Z80 with 64K of memory, given one instruction at a time.
class z80 {
 public:
  z80() { cpu_ = z80ex_create(read, this, write, this, port_in, nullptr, port_out, nullptr, int_vector, nullptr); }
  ~z80() { z80ex_destroy(cpu_); }
  z80(const z80&) = delete;
  z80& operator=(const z80&) = delete;

  // Runs code at 0000H with A, F, B = operand, HL pointing at the operand.
  void run(const std::vector<std::uint8_t>& code, std::uint8_t a, std::uint8_t f, std::uint8_t operand) {
    std::copy(code.begin(), code.end(), memory_);
    memory_[Z80_OPERAND_AT] = operand;
    z80ex_set_reg(cpu_, regAF, static_cast<Z80EX_WORD>(a << 8 | f));
    z80ex_set_reg(cpu_, regBC, static_cast<Z80EX_WORD>(operand << 8));
    z80ex_set_reg(cpu_, regHL, Z80_OPERAND_AT);
    z80ex_set_reg(cpu_, regPC, 0);
    z80ex_step(cpu_);
  }
  std::uint8_t a() const { return static_cast<std::uint8_t>(z80ex_get_reg(cpu_, regAF) >> 8); }
  std::uint8_t f() const { return static_cast<std::uint8_t>(z80ex_get_reg(cpu_, regAF)); }
  std::uint8_t b() const { return static_cast<std::uint8_t>(z80ex_get_reg(cpu_, regBC) >> 8); }
  std::uint8_t at_hl() const { return memory_[Z80_OPERAND_AT]; }

 private:
  static Z80EX_BYTE read(Z80EX_CONTEXT*, Z80EX_WORD addr, int, void* self) {
    return static_cast<z80*>(self)->memory_[addr];
  }
  static void write(Z80EX_CONTEXT*, Z80EX_WORD addr, Z80EX_BYTE v, void* self) {
    static_cast<z80*>(self)->memory_[addr] = v;
  }
  static Z80EX_BYTE port_in(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
  static void port_out(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
  static Z80EX_BYTE int_vector(Z80EX_CONTEXT*, void*) { return 0xFF; }

  Z80EX_CONTEXT* cpu_;
  std::uint8_t memory_[65536] = {};
};

// Where the value under test lives: the accumulator, B, or the byte at HL.
enum class operand_in { b, memory, immediate };
enum class result_in { a, b, memory };

// One instruction on the 8085 engine from A, the flag byte and the operand
// in B, at HL = 3000H or as the immediate byte; returns the value and flags.
std::pair<std::uint8_t, std::uint8_t> run_8085(const std::vector<std::uint8_t>& code, std::uint8_t a,
                                               std::uint8_t flags, std::uint8_t operand, result_in where) {
  static machine m;
  m.a = a;
  m.b = operand;
  m.h = DATA_AT >> 8;
  m.l = DATA_AT & 0xFF;
  m.f = flags;
  m.at(DATA_AT) = operand;
  std::copy(code.begin(), code.end(), m.mem);
  m.mem[code.size()] = 0x76;
  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  run_program(m, o);
  const std::uint8_t v = where == result_in::a ? m.a : where == result_in::b ? m.b : m.at(DATA_AT);
  return {v, m.f};
}

std::uint8_t parity_flag(std::uint8_t v) { return std::popcount(v) % 2 == 0 ? P_ : 0; }

// Where the expected P comes from: the Z80's own (logic operations), or
// counted in the result or, for a compare, in the difference.
enum class parity { z80, result, difference };

struct alu_case {
  const char* name;
  std::vector<std::uint8_t> code;  // the same bytes on both processors
  operand_in from;
  result_in to;
  parity p;
};
void PrintTo(const alu_case& c, std::ostream* os) { *os << c.name; }

// Some flags set before each case, so a flag the operation should leave
// alone, or should compute, cannot pass by having been 0 already.
constexpr std::uint8_t NOISE = S_ | Z_ | AC_ | P_;

class AluAgainstZ80 : public testing::TestWithParam<alu_case> {};

TEST_P(AluAgainstZ80, EveryOperandAndCarry) {
  const alu_case& c = GetParam();
  z80 cpu;
  int mismatches = 0;
  const std::uint8_t compared = static_cast<std::uint8_t>(S_ | Z_ | AC_ | CY_ | (c.p == parity::z80 ? P_ : 0));
  for (unsigned a = 0; a < 256 && mismatches < 5; ++a) {
    for (unsigned x = 0; x < 256; ++x) {
      for (std::uint8_t cy : {0, 1}) {
        const std::uint8_t flags_in = static_cast<std::uint8_t>((a + x) % 2 ? NOISE | cy : cy);
        std::vector<std::uint8_t> code = c.code;
        if (c.from == operand_in::immediate) code.push_back(static_cast<std::uint8_t>(x));
        cpu.run(code, static_cast<std::uint8_t>(a), cy, static_cast<std::uint8_t>(x));
        const std::uint8_t want = c.to == result_in::a ? cpu.a() : c.to == result_in::b ? cpu.b() : cpu.at_hl();
        const std::uint8_t counted = c.p == parity::result       ? parity_flag(want)
                                     : c.p == parity::difference ? parity_flag(static_cast<std::uint8_t>(a - x))
                                                                 : 0;
        const std::uint8_t want_flags = static_cast<std::uint8_t>((cpu.f() & compared) | counted);

        auto [got, got_flags] = run_8085(code, static_cast<std::uint8_t>(a), flags_in, static_cast<std::uint8_t>(x),
                                         c.to);
        got_flags &= static_cast<std::uint8_t>(compared | P_);
        if ((got != want || got_flags != want_flags) && ++mismatches <= 5) {
          ADD_FAILURE() << c.name << " A=" << std::hex << a << " x=" << x << " CY=" << int(cy) << ": the engine"
                        << " gives " << int(got) << " flags " << int(got_flags) << ", Z80 " << int(want) << " flags "
                        << int(want_flags);
        }
      }
    }
  }
}

std::string alu_name(const testing::TestParamInfo<alu_case>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Ops, AluAgainstZ80,
    testing::Values(alu_case{"AddB", {0x80}, operand_in::b, result_in::a, parity::result},
                    alu_case{"AddM", {0x86}, operand_in::memory, result_in::a, parity::result},
                    alu_case{"Adi", {0xC6}, operand_in::immediate, result_in::a, parity::result},
                    alu_case{"AdcB", {0x88}, operand_in::b, result_in::a, parity::result},
                    alu_case{"AdcM", {0x8E}, operand_in::memory, result_in::a, parity::result},
                    alu_case{"Aci", {0xCE}, operand_in::immediate, result_in::a, parity::result},
                    alu_case{"SubB", {0x90}, operand_in::b, result_in::a, parity::result},
                    alu_case{"SubM", {0x96}, operand_in::memory, result_in::a, parity::result},
                    alu_case{"Sui", {0xD6}, operand_in::immediate, result_in::a, parity::result},
                    alu_case{"SbbB", {0x98}, operand_in::b, result_in::a, parity::result},
                    alu_case{"SbbM", {0x9E}, operand_in::memory, result_in::a, parity::result},
                    alu_case{"Sbi", {0xDE}, operand_in::immediate, result_in::a, parity::result},
                    alu_case{"AnaB", {0xA0}, operand_in::b, result_in::a, parity::z80},
                    alu_case{"AnaM", {0xA6}, operand_in::memory, result_in::a, parity::z80},
                    alu_case{"Ani", {0xE6}, operand_in::immediate, result_in::a, parity::z80},
                    alu_case{"XraB", {0xA8}, operand_in::b, result_in::a, parity::z80},
                    alu_case{"XraM", {0xAE}, operand_in::memory, result_in::a, parity::z80},
                    alu_case{"Xri", {0xEE}, operand_in::immediate, result_in::a, parity::z80},
                    alu_case{"OraB", {0xB0}, operand_in::b, result_in::a, parity::z80},
                    alu_case{"OraM", {0xB6}, operand_in::memory, result_in::a, parity::z80},
                    alu_case{"Ori", {0xF6}, operand_in::immediate, result_in::a, parity::z80},
                    alu_case{"CmpB", {0xB8}, operand_in::b, result_in::a, parity::difference},
                    alu_case{"CmpM", {0xBE}, operand_in::memory, result_in::a, parity::difference},
                    alu_case{"Cpi", {0xFE}, operand_in::immediate, result_in::a, parity::difference},
                    // A does not take part in these; the operand is the register or byte stepped.
                    alu_case{"InrB", {0x04}, operand_in::b, result_in::b, parity::result},
                    alu_case{"InrM", {0x34}, operand_in::memory, result_in::memory, parity::result},
                    alu_case{"DcrB", {0x05}, operand_in::b, result_in::b, parity::result},
                    alu_case{"DcrM", {0x35}, operand_in::memory, result_in::memory, parity::result}),
    alu_name);

// INR A and DCR A step the accumulator itself.
TEST(AluAgainstZ80Accumulator, InrAndDcrOfA) {
  z80 cpu;
  for (std::uint8_t op : {std::uint8_t{0x3C}, std::uint8_t{0x3D}}) {
    for (unsigned a = 0; a < 256; ++a) {
      for (std::uint8_t cy : {0, 1}) {
        cpu.run({op}, static_cast<std::uint8_t>(a), cy, 0);
        const std::uint8_t want_flags = static_cast<std::uint8_t>((cpu.f() & (S_ | Z_ | AC_ | CY_)) |
                                                                  parity_flag(cpu.a()));
        auto [got, got_flags] = run_8085({op}, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(NOISE | cy), 0,
                                         result_in::a);
        ASSERT_EQ(got, cpu.a()) << std::hex << int(op) << " A=" << a;
        ASSERT_EQ(got_flags, want_flags) << std::hex << int(op) << " A=" << a << " CY=" << int(cy);
      }
    }
  }
}

// Every A with every AC and CY, the Z80 told it follows an addition.
TEST(AluAgainstZ80Accumulator, DecimalAdjust) {
  z80 cpu;
  for (unsigned a = 0; a < 256; ++a) {
    for (std::uint8_t ac : {0, 1}) {
      for (std::uint8_t cy : {0, 1}) {
        const std::uint8_t in = static_cast<std::uint8_t>((ac ? AC_ : 0) | cy);
        cpu.run({0x27}, static_cast<std::uint8_t>(a), in, 0);
        const std::uint8_t want_flags = cpu.f() & (S_ | Z_ | AC_ | P_ | CY_);
        auto [got, got_flags] = run_8085({0x27}, static_cast<std::uint8_t>(a), in, 0, result_in::a);
        ASSERT_EQ(got, cpu.a()) << std::hex << "A=" << a << " AC=" << int(ac) << " CY=" << int(cy);
        ASSERT_EQ(got_flags, want_flags) << std::hex << "A=" << a << " AC=" << int(ac) << " CY=" << int(cy);
      }
    }
  }
}

}  // namespace
