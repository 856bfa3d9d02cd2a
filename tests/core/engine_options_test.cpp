// The engine's options as the headless runner uses them: the step limit,
// exact across the engine's internal countdowns, and the trace; and the
// simulator's key poll with codes already waiting.
#include <gtest/gtest.h>

#include <vector>

#include "core/execute.h"
#include "core/screen_machine.h"
#include "platform/backend.h"
#include "platform/keyboard.h"

namespace {

void load(const std::vector<std::uint8_t>& code) {
  std::fill(mem, mem + MEM_SIZE, 0);
  std::copy(code.begin(), code.end(), mem);
}

const std::vector<std::uint8_t> endless{0x3C, /* INR A */ 0xC3, 0x00, 0x20 /* JMP 2000H */};

struct limit_case {
  std::vector<std::uint8_t> code;
  std::uint64_t limit;
  run_end end;
  std::uint64_t instructions;
  std::uint64_t tstates;
};

// The endless loop's clock states after n instructions: INR A 4, JMP 10.
constexpr std::uint64_t endless_states(std::uint64_t n) { return n / 2 * 14 + n % 2 * 4; }

TEST(StepLimit, StopsAfterExactlyThatManyInstructions) {
  const std::vector<std::uint8_t> two_then_hlt{0x3E, 0x01, 0x06, 0x02, 0x76};  // MVI A,01H; MVI B,02H; HLT
  const std::vector<std::uint8_t> jump_out{0xC3, 0x00, 0x00};                  // JMP 0000H
  const limit_case rows[] = {
      {endless, 0, run_end::step_limit, 0, 0},
      {endless, 1, run_end::step_limit, 1, 4},
      {endless, KEY_POLL_INTERVAL - 1, run_end::step_limit, KEY_POLL_INTERVAL - 1,
       endless_states(KEY_POLL_INTERVAL - 1)},
      {endless, KEY_POLL_INTERVAL, run_end::step_limit, KEY_POLL_INTERVAL, endless_states(KEY_POLL_INTERVAL)},
      {endless, KEY_POLL_INTERVAL + 1, run_end::step_limit, KEY_POLL_INTERVAL + 1,
       endless_states(KEY_POLL_INTERVAL + 1)},
      {endless, 100001, run_end::step_limit, 100001, endless_states(100001)},
      {two_then_hlt, 2, run_end::halt, 2, 7 + 7 + 5},  // the loop test decides before the limit
      {two_then_hlt, 1, run_end::step_limit, 1, 7},
      {jump_out, 1, run_end::illegal_jump, 1, 10},  // the jump that left is counted
      {{0x76}, 0, run_end::halt, 0, 5},
  };
  for (bool traced : {false, true}) {
    for (const limit_case& r : rows) {
      load(r.code);
      run_options o;
      o.poll_keys = false;
      o.nop_pause = false;
      o.max_steps = r.limit;
      if (traced) o.trace = [](void*, std::uint16_t, std::uint16_t, std::uint64_t) {};
      const run_result got = run_program(screen_machine, o);
      EXPECT_EQ(got.end, r.end) << "limit " << r.limit << (traced ? " traced" : "");
      EXPECT_EQ(got.instructions, r.instructions) << "limit " << r.limit << (traced ? " traced" : "");
      EXPECT_EQ(got.tstates, r.tstates) << "limit " << r.limit << (traced ? " traced" : "");
    }
  }
  load(endless);
  A = static_cast<unsigned char>(0);
  run_options o;
  o.poll_keys = false;
  o.max_steps = 1001;  // 501 INR A
  run_program(screen_machine, o);
  EXPECT_EQ(A, 501 % 256) << "the registers are written back at the limit";
}

struct seen {
  std::vector<std::uint16_t> pcs, sps;
  std::vector<int> a_values;
  std::vector<std::uint64_t> tstates;
};

TEST(Trace, SeesEveryInstructionBeforeItRunsWithTheRegistersWrittenBack) {
  load({0x3E, 0x05, /* 2000 MVI A,05H */ 0xCD, 0x07, 0x20, /* 2002 CALL 2007H */ 0x76, 0x00, /* 2005 HLT */ 0x3C,
        /* 2007 INR A */ 0xC9 /* RET */});
  seen s;
  run_options o;
  o.poll_keys = false;
  o.trace = [](void* ctx, std::uint16_t pc, std::uint16_t sp, std::uint64_t tstates) {
    auto* t = static_cast<seen*>(ctx);
    t->tstates.push_back(tstates);
    t->pcs.push_back(pc);
    t->sps.push_back(sp);
    t->a_values.push_back(A);
  };
  o.trace_ctx = &s;
  A = static_cast<unsigned char>(0xFF);
  const run_result r = run_program(screen_machine, o);
  EXPECT_EQ(r.end, run_end::halt);
  EXPECT_EQ(s.pcs, (std::vector<std::uint16_t>{0x2000, 0x2002, 0x2007, 0x2008}));
  EXPECT_EQ(s.sps, (std::vector<std::uint16_t>{0x2FFF, 0x2FFF, 0x2FFD, 0x2FFD}));
  EXPECT_EQ(s.a_values, (std::vector<int>{0xFF, 0x05, 0x05, 0x06}));
  // MVI 7, CALL 18, INR 4, then RET 10 and HLT 5.
  EXPECT_EQ(s.tstates, (std::vector<std::uint64_t>{0, 7, 25, 29}));
  EXPECT_EQ(r.tstates, 44u);
  EXPECT_EQ(r.pc, 0x2005);
}

}  // namespace

namespace {

// Codes already waiting: one is read at the start and one before each
// instruction, and ESC stops the run before the instruction it came for.
TEST(KeyPoll, OneCodeBeforeEachInstruction) {
  struct row {
    std::vector<int> codes;
    run_end end;
    std::uint64_t instructions;
    int left;  // the code still waiting afterwards, or -1
  };
  const row rows[] = {
      {{KEY_ESC}, run_end::user_break, 0, -1},           {{'x', KEY_ESC}, run_end::user_break, 0, -1},
      {{'x', 'y', KEY_ESC}, run_end::user_break, 1, -1}, {{'x', 'y', 'z', KEY_ESC, 'q'}, run_end::user_break, 2, 'q'},
      {{0, 0x43, KEY_ESC}, run_end::user_break, 1, -1},
  };
  for (const row& r : rows) {
    while (kbhit()) getch();
    for (int c : r.codes) backend_input::key_code(c);
    load(endless);
    run_options o;
    o.nop_pause = false;
    o.max_steps = 1000;
    const run_result got = run_program(screen_machine, o);
    EXPECT_EQ(got.end, r.end) << r.codes.size() << " codes";
    EXPECT_EQ(got.instructions, r.instructions) << r.codes.size() << " codes";
    EXPECT_EQ(kbhit() ? getch() : -1, r.left) << r.codes.size() << " codes";
  }
}

TEST(KeyPoll, AHltAheadLeavesTheCodesWaiting) {
  while (kbhit()) getch();
  for (int c : std::vector<int>{'x', 'y', KEY_ESC}) backend_input::key_code(c);
  load({0x3E, 0x01, 0x76});  // MVI A,01H; HLT
  run_options o;
  o.nop_pause = false;
  const run_result got = run_program(screen_machine, o);
  EXPECT_EQ(got.end, run_end::halt);
  EXPECT_EQ(got.instructions, 1u);
  EXPECT_EQ(kbhit() ? getch() : -1, KEY_ESC);
}

}  // namespace
