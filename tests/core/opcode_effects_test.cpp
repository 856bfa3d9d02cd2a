// The instruction table's effect columns against the interpreter: every
// opcode carried out once from many states, some with every address inside
// the program, some with registers anywhere, and what changed compared with
// what its row says. A flag, register, memory or SP the row names must
// change in some state, and nothing the row leaves out may change in any;
// memory is read when the same state over other memory ends differently.
// The memory holds no HLT but the one under test: one that came next would
// end the step differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

#include "core/execute.h"
#include "core/machine.h"
#include "core/opcodes.h"

namespace {

// One instruction carried out on a copy of start, from 2000H with SP at sp.
struct outcome {
  machine m;
  run_result r;
  bool same_but_memory(const outcome& o) const {
    return static_cast<const registers&>(m) == static_cast<const registers&>(o.m) && r.end == o.r.end;
  }
};

outcome step(const machine& start, std::uint16_t sp) {
  outcome out{start, {}};
  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  o.max_steps = 1;
  o.start_sp = sp;
  out.r = run_program(out.m, o);
  return out;
}

// The registers by their codes in an opcode (M's code 6 left out).
std::uint8_t changed_registers(const registers& was, const registers& is) {
  const std::uint8_t before[8] = {was.b, was.c, was.d, was.e, was.h, was.l, 0, was.a};
  const std::uint8_t after[8] = {is.b, is.c, is.d, is.e, is.h, is.l, 0, is.a};
  std::uint8_t bits = 0;
  for (int code = 0; code < 8; ++code)
    if (before[code] != after[code]) bits |= reg_bit(code);
  return bits;
}

struct seen {
  std::uint8_t flags = 0, regs = 0;
  bool reads = false, writes = false, moves_sp = false;
};

seen observe(std::uint8_t op, std::mt19937& rng) {
  seen out;
  auto byte = [&] {
    const std::uint8_t b = static_cast<std::uint8_t>(rng());
    return b == OP_HLT ? std::uint8_t{0} : b;
  };
  // Registers often at the edges, where a carry crosses into the other byte.
  auto value = [&] {
    static constexpr std::uint8_t edges[] = {0x00, 0xFF, 0x7F, 0x80};
    return rng() % 4 ? byte() : edges[rng() % 4];
  };
  // An address inside the program, clear of the instruction.
  auto inside = [&] { return static_cast<unsigned>(0x2100 + rng() % 0xE00); };
  for (int trial = 0; trial < 64; ++trial) {
    const bool wide = trial % 2;
    machine s;
    for (auto& b : s.mem) b = byte();
    for (std::uint8_t* r : {&s.a, &s.b, &s.c, &s.d, &s.e, &s.h, &s.l}) *r = value();
    if (!wide)
      for (auto [hi, lo] : {std::pair{&s.b, &s.c}, std::pair{&s.d, &s.e}, std::pair{&s.h, &s.l}}) {
        const unsigned at = inside();
        *hi = static_cast<std::uint8_t>(at >> 8), *lo = static_cast<std::uint8_t>(at);
      }
    s.f = byte() & alu::FLAG_MASK;
    const unsigned word = wide ? rng() & 0xFFFF : inside();
    s.at(PROG_START) = op;
    s.at(PROG_START + 1) = static_cast<std::uint8_t>(word);
    s.at(PROG_START + 2) = static_cast<std::uint8_t>(word >> 8);
    const std::uint16_t sp = static_cast<std::uint16_t>(wide ? rng() : inside());

    const outcome a = step(s, sp);
    machine other = s;
    for (unsigned at = MEM_BASE; at < MEM_BASE + MEM_SIZE; ++at)
      if (at - PROG_START >= 3) other.at(at) = byte();
    const outcome b = step(other, sp);

    out.flags |= a.m.f ^ s.f;
    out.regs |= changed_registers(s, a.m);
    out.writes |= !std::equal(std::begin(a.m.mem), std::end(a.m.mem), std::begin(s.mem));
    out.moves_sp |= a.r.sp != sp;
    out.reads |= !a.same_but_memory(b);
  }
  return out;
}

// Where an opcode writes what was there already, no state shows the write.
struct unseen {
  std::uint8_t op, flags, regs;
};
// clang-format off
constexpr unseen SAME_VALUE[] = {
    {0x40, 0, reg_bit(0)}, {0x49, 0, reg_bit(1)}, {0x52, 0, reg_bit(2)}, {0x5B, 0, reg_bit(3)},  // MOV r,r
    {0x64, 0, reg_bit(4)}, {0x6D, 0, reg_bit(5)}, {0x7F, 0, reg_bit(7)},
    {0xA7, 0, reg_bit(7)}, {0xB7, 0, reg_bit(7)},  // ANA A, ORA A
    {0x9F, alu::FCY, 0},                           // SBB A: A - A - CY borrows exactly when CY was set
};
// clang-format on

TEST(OpcodeEffects, EveryColumnIsWhatTheInterpreterDoes) {
  std::mt19937 rng(8085);
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t op = static_cast<std::uint8_t>(code);
    const opcode_info& i = OPCODES[op];
    seen s = observe(op, rng);
    for (const unseen& u : SAME_VALUE)
      if (u.op == op) s.flags |= u.flags, s.regs |= u.regs;
    const std::string what = "opcode " + std::to_string(code);
    EXPECT_EQ(s.flags, i.flags) << what << ": flags";
    EXPECT_EQ(s.regs, i.writes) << what << ": registers written";
    EXPECT_EQ(s.reads, i.reads_memory) << what << ": reads memory";
    EXPECT_EQ(s.writes, i.writes_memory) << what << ": writes memory";
    EXPECT_EQ(s.moves_sp, i.moves_sp) << what << ": moves SP";
  }
}

}  // namespace
