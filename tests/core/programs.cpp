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
  machine_text::state start = machine_text::fresh();
  machine_text::apply(start, c.start);
  const unsigned hlt = machine_text::place(start, c.code);
  machine_text::state want = start;
  want.pc = c.end == run_end::halt ? std::optional<unsigned>(hlt) : std::nullopt;
  want.sp = STACK_START;
  machine_text::apply(want, c.expect);
  for (machine_text::config cfg :
       {machine_text::config::simulator, machine_text::config::runner, machine_text::config::traced}) {
    machine m;
    machine_text::load(start, m);
    const run_result r = machine_text::run(cfg, m);
    EXPECT_STREQ(end_name(r.end), end_name(c.end)) << machine_text::name(cfg);
    EXPECT_EQ(machine_text::differences(want, machine_text::read(m), r), "") << machine_text::name(cfg);
  }
}
