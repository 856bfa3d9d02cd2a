#include "programs.h"

#include "core/memory.h"

namespace {

const char* end_name(run_end e) {
  switch (e) {
    case run_end::halt: return "halt";
    case run_end::illegal_jump: return "illegal jump";
    case run_end::memory_fault: return "memory fault";
    case run_end::user_break: return "user break";
    case run_end::step_limit: return "step limit";
  }
  return "?";
}

}  // namespace

void check_program(const program_case& c) {
  machine::state start = machine::fresh();
  machine::apply(start, c.start);
  const unsigned hlt = machine::place(start, c.code);
  machine::state want = start;
  want.pc = c.end == run_end::halt ? std::optional<unsigned>(hlt) : std::nullopt;
  want.sp = STACK_START;
  machine::apply(want, c.expect);
  for (machine::config cfg : {machine::config::simulator, machine::config::runner, machine::config::traced}) {
    machine::load(start);
    const run_result r = machine::run(cfg);
    EXPECT_STREQ(end_name(r.end), end_name(c.end)) << machine::name(cfg);
    EXPECT_EQ(machine::differences(want, machine::read(), r), "") << machine::name(cfg);
  }
}
