// Stepping back: random programs run some steps forward under the journal,
// are undone step by step to the start, and run forward again the same way.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/execute.h"
#include "core/alu.h"
#include "core/machine.h"
#include "labbench/journal.h"

namespace {

struct recorder {
  step_journal journal;
  std::vector<machine> seen;  // before each instruction
  std::uint64_t steps_wanted = 0;
};

recorder rec;
machine m;

void before(void*, std::uint16_t, std::uint16_t, std::uint64_t tstates) {
  rec.seen.push_back(m);
  instruction_state s;
  s.before = machine_now(m, tstates);
  rec.journal.before(s);
}

// Stops before the instruction after the wanted number.
int stop_after(std::uint16_t, int, std::uint64_t) { return rec.seen.size() > rec.steps_wanted ? KEY_ESC : NO_KEY; }

run_result run_steps(std::uint64_t n, std::uint16_t pc, std::uint16_t sp) {
  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  o.trace = before;
  o.step_wait = stop_after;
  o.start_pc = pc;
  o.start_sp = sp;
  rec.steps_wanted = n;
  return run_program(m, o);
}

// Random bytes from 2000H, with HL, DE, BC and SP pointing into memory now
// and then so that stores and pushes change it.
void random_machine(std::mt19937& rng) {
  m = machine{};
  for (unsigned i = 0; i < 0x200; ++i) m.mem[i] = static_cast<unsigned char>(rng());
  for (unsigned i = 0x1000; i < 0x1010; ++i) m.mem[i] = static_cast<unsigned char>(rng());
  for (std::uint8_t* r : {&m.a, &m.b, &m.d, &m.e, &m.c, &m.l}) *r = static_cast<std::uint8_t>(rng());
  m.h = static_cast<std::uint8_t>(0x20 + rng() % 0x20);
  m.b = static_cast<std::uint8_t>(0x20 + rng() % 0x20);
  m.f = static_cast<std::uint8_t>(rng()) & alu::FLAG_MASK;
}

TEST(StepJournal, StepsBackToTheStartAndForwardAgainTheSameWay) {
  std::mt19937 rng(8085);
  int long_runs = 0;
  for (int program = 0; program < 200; ++program) {
    random_machine(rng);
    rec = recorder{};
    rec.journal.start(m);
    const machine start = m;
    const run_result r = run_steps(1 + rng() % 300, PROG_START, STACK_START);
    if (r.end != run_end::user_break) continue;  // halted, faulted or jumped off before the end
    const std::vector<machine> forward = rec.seen;
    const std::size_t n = forward.size() - 1;  // the last one never ran
    ASSERT_EQ(rec.journal.steps(), n);
    long_runs += n >= 50;
    // Back one at a time: each undo gives the state before that instruction.
    for (std::size_t k = n; k-- > 0;) {
      ASSERT_TRUE(rec.journal.can_go_back());
      rec.journal.back();
      ASSERT_TRUE(m == forward[k]) << "program " << program << ", back to step " << k;
    }
    EXPECT_FALSE(rec.journal.can_go_back());
    EXPECT_TRUE(m == start);
    // Forward again from the start: the same states in the same order.
    rec.seen.clear();
    rec.journal.start(m);
    run_steps(n, PROG_START, STACK_START);
    ASSERT_EQ(rec.seen.size(), forward.size());
    for (std::size_t k = 0; k < forward.size(); ++k) ASSERT_TRUE(rec.seen[k] == forward[k]) << program << " " << k;
  }
  EXPECT_GT(long_runs, 10);  // the random programs ran long enough to mean something
}

// A step back from the middle, then forward again from there, gives the
// same states as running through.
TEST(StepJournal, BackThenOnFromTheMiddleRejoinsTheRun) {
  std::mt19937 rng(85);
  int checked = 0;
  for (int program = 0; program < 600; ++program) {
    random_machine(rng);
    rec = recorder{};
    rec.journal.start(m);
    if (run_steps(30, PROG_START, STACK_START).end != run_end::user_break) continue;
    const std::vector<machine> forward = rec.seen;
    machine_state s{};
    for (int k = 0; k < 12; ++k) s = rec.journal.back();
    rec.seen.resize(18);
    run_steps(30, s.pc, s.sp);
    ASSERT_EQ(rec.seen.size(), forward.size());
    for (std::size_t k = 18; k < forward.size(); ++k) ASSERT_TRUE(rec.seen[k] == forward[k]) << program << " " << k;
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

TEST(StepJournal, KeepsTheNewestStepsOnly) {
  m = machine{};
  m.mem[0] = 0xC3;  // JMP 2000H, for ever
  m.mem[1] = 0x00;
  m.mem[2] = 0x20;
  rec = recorder{};
  rec.journal.start(m);
  run_steps(step_journal::KEPT + 500, PROG_START, STACK_START);
  EXPECT_EQ(rec.journal.steps(), step_journal::KEPT);
  for (std::size_t k = 0; k < step_journal::KEPT; ++k) rec.journal.back();
  EXPECT_FALSE(rec.journal.can_go_back());
}

}  // namespace
