// The run driver: run_program takes a run from stretch to stretch of the
// interpreter or of translated code (in the browser build; in the desktop
// build when a test turns the translator on), and between
// two stretches looks at the host's events or takes a NOP's pause.
#include "core/engine.h"
#include "core/kit_run.h"
#include "core/machine.h"
#include "core/opcodes.h"
#include "core/translate.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

using namespace interpreter;

namespace {

constexpr unsigned NOP_PAUSE_MS = 10;
// After a translated run stops for it, the interpreter carries out the
// instructions up to the next block one at a time, at most this many in a
// countdown: past that it takes the rest of the countdown, as then it is
// the faster.
constexpr unsigned MAX_SINGLE_STEPS = 256;

enum class translated_end {
  look,         // the countdown has ended: look at the host, then go on
  interpreter,  // the interpreter must carry out the next instruction
  no_block,     // a return or PCHL reached code that is not translated
  code_changed  // the program wrote into its translated code
};

// With the translator on, what it can of the run is carried out translated. A
// countdown may end early, at the start of a block that outlasts it (as
// LOOK_NEXT ends one, the count staying true); only where the step limit
// falls does the interpreter take the last instructions.
translated_end run_translated(run_state& slow, bool poll) {
  machine& m = *slow.m;
  if (!translation::intact(m)) return translated_end::code_changed;
  if (poll && (keyboard_detail::codes_waiting || slow.opt == KEY_ESC)) return translated_end::interpreter;
  translation::state s{m.a,
                       m.f,
                       static_cast<std::uint32_t>(m.b << 8 | m.c),
                       static_cast<std::uint32_t>(m.d << 8 | m.e),
                       static_cast<std::uint32_t>(m.h << 8 | m.l),
                       slow.sp,
                       static_cast<std::uint32_t>(slow.pc + MEM_BASE),
                       slow.countdown,
                       0,
                       translation::stop_reason::interpreter};
  translation::run(s);
  store_registers(static_cast<std::uint8_t>(s.a), static_cast<std::uint8_t>(s.f), static_cast<std::uint16_t>(s.bc),
                  static_cast<std::uint16_t>(s.de), static_cast<std::uint16_t>(s.hl), m,
                  static_cast<std::uint16_t>(s.pc), static_cast<std::uint16_t>(s.sp));
  slow.pc = s.pc - MEM_BASE;
  slow.sp = static_cast<std::uint16_t>(s.sp);
  slow.countdown = s.countdown;
  slow.tstates += s.tstates;
  if (s.stop == translation::stop_reason::no_block) return translated_end::no_block;
  // A countdown that ends at the step limit must run to its very end.
  if (s.stop != translation::stop_reason::countdown || slow.counted + slow.interval == slow.o->max_steps)
    return translated_end::interpreter;
  slow.interval -= slow.countdown;
  slow.countdown = next_countdown(slow);
  return translated_end::look;
}

std::uint64_t done_so_far(const run_state& slow) { return slow.counted + (slow.interval - slow.countdown); }

void look_at_host(bool looks, const run_options& o) {
  if (looks && !keyboard_detail::codes_waiting) {
    keyboard_detail::kbhit_poll();
    if (o.between) o.between();
  }
}

void take_pause(run_state& slow, bool looks, const run_options& o) {
  slow.pausing = false;
  delay(NOP_PAUSE_MS);
  if (looks && o.between) o.between();
}

// The interpreter carries out instructions one at a time, each a stretch of
// its own inside the current countdown, until a translated block starts
// where it stands (true), the run is over (true, over set) or it had better
// take the rest of the countdown (false).
bool step_to_block(run_state& slow, stretch next_stretch, bool looks, const run_options& o, unsigned& steps,
                   bool& over) {
  while (steps < MAX_SINGLE_STEPS) {
    const unsigned left = slow.countdown;
    if (left <= 1) return false;
    ++steps;
    const std::size_t from = slow.pc;
    slow.interval -= left - 1;
    slow.countdown = 1;
    over = next_stretch(slow);
    if (over) return true;
    // The stretch's end began a countdown; the one it was cut from goes on.
    slow.interval = slow.countdown = left - 1;
    if (slow.pausing) take_pause(slow, looks, o);
    const unsigned at = static_cast<unsigned>(slow.pc + MEM_BASE);
    if (translation::starts_block(at)) return true;
    // Where a jump, call or return went is worth a block of its own.
    if (slow.pc != from + static_cast<std::size_t>(instruction_length(slow.m->mem[from]))) translation::reached(at);
  }
  return false;
}

}  // namespace

run_result run_program(machine& m, const run_options& o) {
  if (m.kit) return run_kit(m, o);
  // The step limit shortens the last countdown, so it costs nothing per instruction.
  const unsigned first = o.max_steps < LOOK_INTERVAL ? static_cast<unsigned>(o.max_steps) : LOOK_INTERVAL;
  run_state slow{&m, &o, 0, 0, first, NO_KEY, o.start_pc - MEM_BASE, o.start_sp, first, false, {}};
  const bool hooked = o.trace || o.step_wait;
  const bool looks = o.poll_keys && !hooked;  // the hooks read keys themselves
  const stretch next_stretch = stretch_for(hooked, o.poll_keys);
  if (o.poll_keys && kbhit()) slow.opt = getch();
  const bool translated = !hooked && translation::prepare(m, o.nop_pause);
  unsigned single_steps = 0;  // in the current countdown
  for (;;) {
    if (translated) {
      const translated_end end = run_translated(slow, o.poll_keys);
      if (end == translated_end::look) {
        single_steps = 0;
        look_at_host(looks, o);
        continue;
      }
      if (end == translated_end::no_block) translation::reached(static_cast<unsigned>(slow.pc + MEM_BASE));
      if (end != translated_end::interpreter && translation::translate_again(done_so_far(slow))) continue;
      // Rewritten code stays the interpreter's until it is translated again.
      bool over = false;
      if (end != translated_end::code_changed && step_to_block(slow, next_stretch, looks, o, single_steps, over)) {
        if (over) return slow.out;
        continue;
      }
    }
    single_steps = 0;
    const bool over = next_stretch(slow);
    if (slow.pausing)
      take_pause(slow, looks, o);
    else if (!over)
      look_at_host(looks, o);
    if (over) return slow.out;
  }
}
