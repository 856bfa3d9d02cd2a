// The kit-mode run against the engine: random programs of every
// instruction that means the same with and without the kit end alike
// (the end, PC, SP, the counts, every register and all of memory); then
// what only the kit does: ports, restarts, vectors, interrupts and HLT.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/execute.h"
#include "core/kit_bus.h"
#include "core/opcodes.h"

namespace {

// A kit with nothing on it but what a test sets: ports echo a value, the
// lines follow a list of changes, and every call is noted.
class test_bus : public kit_bus {
 public:
  std::uint8_t in_value = 0x5A;
  std::vector<std::string> calls;
  struct change {
    std::uint64_t at;
    interrupt_lines lines;
  };
  std::vector<change> changes;  // in order of at
  bool forever = false;         // a halted program may always wait (the window)

  std::uint8_t in(std::uint8_t port, std::uint64_t t) override {
    note("IN " + hex(port) + " at " + std::to_string(t));
    return in_value;
  }
  void out(std::uint8_t port, std::uint8_t v, std::uint64_t t) override {
    note("OUT " + hex(port) + "=" + hex(v) + " at " + std::to_string(t));
  }
  interrupt_lines lines(std::uint64_t t) override {
    interrupt_lines l;
    for (const change& c : changes)
      if (c.at <= t) l = c.lines;
    return l;
  }
  bool sid(std::uint64_t) override { return true; }
  void sod(bool level, std::uint64_t t) override {
    note(std::string("SOD ") + (level ? "1" : "0") + " at " + std::to_string(t));
  }
  intr_answer acknowledge() override { return {0xEF, 0}; }  // RST 5
  void taken(interrupt_line l, std::uint16_t from, std::uint64_t t) override {
    note(std::string(line_name(l)) + " from " + hex(from >> 8) + hex(from & 0xFF) + " at " + std::to_string(t));
  }
  std::optional<std::uint64_t> wait_until(std::uint64_t t, const interrupt_state&) override {
    for (const change& c : changes)
      if (c.at > t) return c.at;
    if (forever) return t + 1000;
    return std::nullopt;
  }
  void slice(std::uint64_t, bool) override {}

 private:
  void note(std::string s) { calls.push_back(std::move(s)); }
  static std::string hex(unsigned v) {
    char s[4];
    std::snprintf(s, sizeof s, "%02X", v & 0xFF);
    return s;
  }
};

bool same_in_both(std::uint8_t op) {
  // IN and RIM load A, RST calls, HLT waits: the kit's own meanings.
  return op != 0xDB && op != 0x20 && (op & 0xC7) != 0xC7;
}

machine random_machine(std::mt19937& rng) {
  auto pick = [&](unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); };
  machine m;
  for (std::uint8_t* r : {&m.a, &m.b, &m.c, &m.d, &m.e, &m.h, &m.l}) *r = static_cast<std::uint8_t>(pick(256));
  m.f = static_cast<std::uint8_t>(pick(256) & 0xD5);
  for (unsigned a = DATA_START - MEM_BASE; a < MEM_SIZE; ++a) m.mem[a] = static_cast<std::uint8_t>(pick(256));
  // Instructions first, then their operands: jumps go to instruction starts,
  // where 20H, the high byte of most addresses here, is never an opcode.
  const unsigned length = 1 + pick(100);
  std::vector<unsigned> starts;
  for (unsigned at = 0; at < length;) {
    std::uint8_t op = static_cast<std::uint8_t>(pick(256));
    if (!same_in_both(op) || (op == OP_HLT && pick(4))) op = OP_NOP;
    starts.push_back(at);
    m.mem[at] = op;
    at += static_cast<unsigned>(instruction_length(op));
  }
  m.mem[starts.back() + instruction_length(m.mem[starts.back()])] = OP_HLT;  // as the loader puts one behind
  for (unsigned at : starts) {
    const std::uint8_t op = m.mem[at];
    const int operands = instruction_length(op) - 1;
    const instruction_family* family = family_of(op);
    const bool control = family && (family->flow == flow_kind::jump || family->flow == flow_kind::call);
    // Words point into the program mostly, then the data area, then anywhere.
    const unsigned r = pick(10);
    const unsigned word = control && r < 8 ? PROG_START + starts[pick(static_cast<unsigned>(starts.size()))]
                          : r < 5          ? DATA_START + pick(0x1000)
                          : r < 8          ? PROG_START + pick(length)
                                           : pick(0x10000);
    if (operands >= 1) m.mem[at + 1] = static_cast<std::uint8_t>(operands == 2 ? word : pick(256));
    if (operands == 2) m.mem[at + 2] = static_cast<std::uint8_t>(word >> 8);
  }
  return m;
}

TEST(KitRun, RunsLikeTheEngineWhereTheyMeanTheSame) {
  std::mt19937 rng(8085);
  const char* const ends[] = {"halt", "illegal jump", "memory fault", "user break", "step limit"};
  int differ = 0, compared = 0;
  for (int n = 0; n < 2000 && differ < 5; ++n) {
    const machine start = random_machine(rng);
    run_options o;
    o.poll_keys = false;
    o.nop_pause = false;
    o.max_steps = 1 + rng() % 20000;
    machine plain = start, kit = start;
    test_bus bus;
    kit.kit = &bus;
    // Pushed bytes and rewritten code may become an instruction the kit
    // takes otherwise: such runs are not compared.
    struct watch {
      machine* m;
      bool other = false;
    } w{&kit};
    run_options watched = o;
    watched.trace_ctx = &w;
    watched.trace = [](void* ctx, std::uint16_t pc, std::uint16_t, std::uint64_t) {
      watch& w = *static_cast<watch*>(ctx);
      w.other = w.other || !in_window(pc) || !same_in_both(w.m->at(pc));
    };
    const run_result want = run_program(plain, o), got = run_program(kit, watched);
    if (w.other) continue;
    kit.kit = nullptr;
    const bool alike = want.end == got.end && want.pc == got.pc && want.sp == got.sp &&
                       want.instructions == got.instructions && want.tstates == got.tstates &&
                       (want.end != run_end::memory_fault || want.fault_address == got.fault_address) &&
                       static_cast<const registers&>(plain) == static_cast<const registers&>(kit) &&
                       std::memcmp(plain.mem, kit.mem, MEM_SIZE) == 0;
    // The vectors are memory only in the kit.
    const bool low = (want.end == run_end::memory_fault && want.fault_address < VECTOR_BYTES) ||
                     (want.end == run_end::illegal_jump && want.pc < VECTOR_BYTES);
    if (low) continue;
    ++compared;
    if (alike) continue;
    ++differ;
    ADD_FAILURE() << "program " << n << ": engine " << ends[int(want.end)] << " PC=" << std::hex << want.pc
                  << " SP=" << want.sp << " N=" << std::dec << want.instructions << " T=" << want.tstates << "; kit "
                  << ends[int(got.end)] << " PC=" << std::hex << got.pc << " SP=" << got.sp << " N=" << std::dec
                  << got.instructions << " T=" << got.tstates;
  }
  EXPECT_GT(compared, 1000) << "too few programs mean the same in both";
}

struct kit_program {
  const char* what;
  std::vector<std::uint8_t> code;
  std::vector<test_bus::change> changes;
  std::vector<std::string> calls;  // what the kit saw, in order
  std::uint16_t end_pc;
  std::uint8_t a;
  std::uint64_t tstates;
};

class KitPrograms : public testing::TestWithParam<kit_program> {};

TEST_P(KitPrograms, DoWhatTheKitMeans) {
  const kit_program& p = GetParam();
  machine m;
  std::memcpy(m.mem, p.code.data(), p.code.size());
  test_bus bus;
  bus.changes = p.changes;
  m.kit = &bus;
  run_options o;
  o.poll_keys = false;
  o.max_steps = 10000;
  const run_result r = run_program(m, o);
  EXPECT_EQ(r.end, run_end::halt) << p.what;
  EXPECT_EQ(r.pc, p.end_pc) << p.what;
  EXPECT_EQ(m.a, p.a) << p.what;
  EXPECT_EQ(r.tstates, p.tstates) << p.what;
  EXPECT_EQ(bus.calls, p.calls) << p.what;
}

interrupt_lines raised(bool interrupt_lines::*line) {
  interrupt_lines l;
  l.*line = true;
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KitPrograms,
    testing::Values(
        kit_program{"IN reads the port, OUT writes A, each at its end",
                    {0xDB, 0x00, 0xD3, 0x01, 0x76},
                    {},
                    {"IN 00 at 10", "OUT 01=5A at 20"},
                    0x2004,
                    0x5A,
                    25},
        kit_program{"RST 1 calls 0008H, where a JMP goes back",
                    // RST 1 at 2000H; the vector at 0008H was written by the program: MVI A,C3H; STA 0008H...
                    {0x3E, 0xC3, 0x32, 0x08, 0x00, 0x3E, 0x11, 0x32, 0x09, 0x00,
                     0x3E, 0x20, 0x32, 0x0A, 0x00, 0xCF, 0x76, 0x3E, 0x77, 0x76},
                    {},
                    {},
                    0x2013,
                    0x77,
                    7 + 13 + 7 + 13 + 7 + 13 + 12 + 10 + 7 + 5},
        kit_program{"a halted program is woken by RST 7.5 and goes on after its HLT",
                    // MVI A,08H; SIM; EI; HLT; MVI A,42H; HLT, with EI; RET at 003CH put there first.
                    {0x3E, 0xFB, 0x32, 0x3C, 0x00, 0x3E, 0xC9, 0x32, 0x3D, 0x00, 0x3E, 0x08, 0x30, 0xFB, 0x76, 0x3E,
                     0x42, 0x76},
                    {{500, raised(&interrupt_lines::rst75)}},
                    {"RST7.5 from 200F at 500"},
                    0x2011,
                    0x42,
                    500 + 12 + 4 + 10 + 7 + 5},
        kit_program{"SOD follows SIM with its enable",
                    {0x3E, 0xC0, 0x30, 0x3E, 0x80, 0x30, 0x3E, 0x40, 0x30, 0x76},
                    {},
                    {"SOD 1 at 11", "SOD 0 at 33"},
                    0x2009,
                    0x40,
                    7 + 4 + 7 + 4 + 7 + 4 + 5},
        kit_program{"RIM reads SID and the masks SIM set",
                    {0x3E, 0x0D, 0x30, 0x20, 0x76},
                    {},
                    {},
                    0x2004,
                    0x85,
                    7 + 4 + 4 + 5}),
    [](const testing::TestParamInfo<kit_program>& info) { return "case" + std::to_string(info.index); });

TEST(KitRun, AHaltWithNothingToComeEndsTheRun) {
  machine m;
  m.mem[0] = OP_HLT;
  test_bus bus;
  m.kit = &bus;
  run_options o;
  o.poll_keys = false;
  const run_result r = run_program(m, o);
  EXPECT_EQ(r.end, run_end::halt);
  EXPECT_EQ(r.pc, PROG_START);
  EXPECT_EQ(r.tstates, 5u);
}

TEST(KitRun, OutsideTheVectorsAndTheWindowIsStillAFaultOrAnIllegalJump) {
  test_bus bus;
  run_options o;
  o.poll_keys = false;
  machine m;
  const std::uint8_t store[] = {0x32, 0x40, 0x00};  // STA 0040H
  std::memcpy(m.mem, store, sizeof store);
  m.kit = &bus;
  run_result r = run_program(m, o);
  EXPECT_EQ(r.end, run_end::memory_fault);
  EXPECT_EQ(r.fault_address, 0x40);
  machine j;
  const std::uint8_t jump[] = {0xC3, 0x00, 0x10};  // JMP 1000H
  std::memcpy(j.mem, jump, sizeof jump);
  j.kit = &bus;
  r = run_program(j, o);
  EXPECT_EQ(r.end, run_end::illegal_jump);
  EXPECT_EQ(r.pc, 0x1000);
}

}  // namespace
