#include "app/cycle_trace.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/trace.h"
#include "core/opcodes.h"
#include "sheets/mnemonics.h"

namespace {

void check_output(const cycle_trace& t, int printed) {
  if (printed < 0 || std::ferror(stdout)) std::exit(t.out->finish(1));
}

nlohmann::ordered_json cycle_json(const bus_cycle& c) {
  nlohmann::ordered_json j;
  j["kind"] = bus_kind_name(c.kind);
  j["tstates"] = c.tstates;
  j["address"] = c.has_address ? nlohmann::ordered_json(c.address) : nullptr;
  j["data"] = c.has_data ? nlohmann::ordered_json(c.data) : nullptr;
  j["io_m"] = c.io_m == FLOATING ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(c.io_m);
  j["s1"] = c.s1;
  j["s0"] = c.s0;
  return j;
}

void print_cycle(const cycle_trace& t, const bus_cycle& c, int number) {
  char address[8] = "----", data[4] = "--";
  if (c.has_address) std::snprintf(address, sizeof address, "%04X", c.address);
  if (c.has_data) std::snprintf(data, sizeof data, "%02X", c.data);
  const char io_m = c.io_m == FLOATING ? 'Z' : static_cast<char>('0' + c.io_m);
  check_output(t, std::printf("      M%d %-8s T %d  address %s  data %s  IO/M %c  S1 %d  S0 %d\n", number,
                              bus_kind_name(c.kind), c.tstates, address, data, io_m, c.s1, c.s0));
}

void show_bus(cycle_trace& t, const instruction_bus& bus, nlohmann::ordered_json j) {
  if (!t.json) {
    for (int k = 0; k < bus.count; ++k) print_cycle(t, bus.cycle[k], k + 1);
    return;
  }
  int tstates = 0;
  nlohmann::ordered_json cycles = nlohmann::ordered_json::array();
  for (int k = 0; k < bus.count; ++k) {
    tstates += bus.cycle[k].tstates;
    cycles.push_back(cycle_json(bus.cycle[k]));
  }
  j["tstates"] = tstates;
  j["cycles"] = cycles;
  check_output(t, std::printf("%s%s", t.first ? "" : ",", j.dump().c_str()));
  t.first = false;
}

// The interrupts the kit took since the last look: each pushed the address
// the program goes on at, to below SP as the handler found it.
void show_taken(cycle_trace& t) {
  if (!t.taken) return;
  for (; t.taken_shown < t.taken->size(); ++t.taken_shown) {
    const taken_interrupt& i = (*t.taken)[t.taken_shown];
    // Taken in a HLT's wait: the HLT, which no trace call sees, ran first.
    const std::uint16_t halt_at = static_cast<std::uint16_t>(i.from - 1);
    if (t.m->read(halt_at) == OP_HLT && t.before.regs.pc != halt_at) {
      machine halted = *t.m;
      halted.pc = halt_at;
      if (!t.json) trace_line(*t.out, halted, halt_at, i.taken - tstates(OP_HLT, false));
      nlohmann::ordered_json h;
      h["pc"] = halt_at;
      h["instruction"] = "HLT";
      show_bus(t, bus_of_step(step_start_of(halted), *t.m), h);
    }
    if (!t.json)
      check_output(t, std::printf("      %s taken from %04XH:\n", line_name(i.line), static_cast<unsigned>(i.from)));
    nlohmann::ordered_json j;
    j["pc"] = i.from;
    j["interrupt"] = line_name(i.line);
    const std::uint16_t sp = static_cast<std::uint16_t>(t.m->sp + 2);
    show_bus(t, bus_of_interrupt(i.line, i.from, sp, t.answer), j);
  }
}

// The instruction noted, as it ran into the machine now, and an interrupt
// taken after it.
void show_noted(cycle_trace& t) {
  if (!t.noted) return;
  t.noted = false;
  nlohmann::ordered_json j;
  j["pc"] = t.before.regs.pc;
  j["instruction"] = t.text;
  show_bus(t, bus_of_step(t.before, *t.m), j);
  show_taken(t);
}

void note(cycle_trace& t, std::uint64_t tstates_before) {
  t.before = step_start_of(*t.m);
  t.noted = true;
  if (!t.json) {
    trace_line(*t.out, *t.m, t.m->pc, tstates_before);
    return;
  }
  unsigned char bytes[3] = {};
  for (unsigned k = 0; k < 3; ++k) bytes[k] = t.m->read(t.m->pc + k);
  const instr_text text = instruction_text(bytes[0], bytes[1], bytes[2]);
  t.text = text.operand[0] ? std::string(text.mnemonic) + " " + text.operand : std::string(text.mnemonic);
}

}  // namespace

void start_cycles(cycle_trace& t) {
  if (t.json) check_output(t, std::printf("{\"trace\":["));
}

void cycles_hook(void* trace, std::uint16_t, std::uint16_t, std::uint64_t tstates_before) {
  cycle_trace& t = *static_cast<cycle_trace*>(trace);
  show_noted(t);
  note(t, tstates_before);
}

// The instruction noted last ran unless the run stopped on it (a memory
// fault), and a halted run carried out its HLT, which the engine never
// traces.
void end_cycles(cycle_trace& t, const run_result& r) {
  if (r.end == run_end::memory_fault || r.end == run_end::user_break) t.noted = false;
  show_noted(t);
  if (r.end != run_end::halt) return;
  note(t, r.tstates - tstates(OP_HLT, false));
  show_noted(t);
}
