#include "grade/grading.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>

#include "asm/assemble.h"
#include "asm/inputfile.h"
#include "asm/shown.h"
#include "core/alu.h"
#include "core/machine.h"
#include "core/opcodes.h"
#include "grade/names.h"
#include "kit/serial.h"
#include "sheets/mnemonics.h"
#include "sheets/progload.h"

namespace {

// The most clock states one instruction takes (CALL's 18): a stretch of
// (budget left) / 18 instructions cannot pass the T-state budget.
constexpr std::uint64_t MOST_TSTATES = 18;

std::string hex2(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", v & 0xFF);
  return text;
}

std::string hex4(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", v & 0xFFFF);
  return text;
}

// Null for F, the flag byte.
std::uint8_t* register_named(machine& m, char name) {
  switch (name) {
    case 'A': return &m.a;
    case 'B': return &m.b;
    case 'C': return &m.c;
    case 'D': return &m.d;
    case 'E': return &m.e;
    case 'H': return &m.h;
    case 'L': return &m.l;
  }
  return nullptr;
}

// How a run ended, with what the stop needs to be told.
struct run_outcome {
  run_result r;
  bool over_budget = false;  // stopped at the exercise's max_tstates
};

unsigned register_value_now(machine& m, const std::string& name) {
  if (name == "SP") return m.sp;
  if (name == "PC") return m.pc;
  const std::uint8_t* r = register_named(m, name[0]);
  return r ? *r : m.f;
}

bool flag_now(const machine& m, const std::string& name) {
  const std::uint8_t bit = name == "S"    ? alu::FS
                           : name == "Z"  ? alu::FZ
                           : name == "AC" ? alu::FAC
                           : name == "P"  ? alu::FP
                                          : alu::FCY;
  return (m.f & bit) != 0;
}

void store(machine& m, const std::vector<byte_run>& runs) {
  for (const byte_run& r : runs) std::memcpy(&m.at(r.address), r.bytes.data(), r.bytes.size());
}

// A max of UINT64_MAX stands for no upper bound: {52, 52} gives "52", {30, 60} gives "30-60", {30,
// UINT64_MAX} gives "at least 30".
std::string range_text(const tstate_range& r) {
  if (r.min == r.max) return std::to_string(r.min);
  if (r.max == UINT64_MAX) return "at least " + std::to_string(r.min);
  return std::to_string(r.min) + "-" + std::to_string(r.max);
}

std::string us_text(double us) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f us", us);
  return text;
}

std::string time_text(const time_range& t) {
  char clock[32];
  std::snprintf(clock, sizeof clock, " at %g MHz", t.clock_mhz);
  if (std::isinf(t.max_us)) return "at least " + us_text(t.min_us) + clock;
  if (t.min_us == 0) return "at most " + us_text(t.max_us) + clock;
  return us_text(t.min_us) + " to " + us_text(t.max_us) + clock;
}

// The case's inputs and line events on a kit of the usual layout, and the
// submission's vectors in its memory.
void on_the_kit(machine& m, const test_case& c, const program_file& program, scripted_kit& bus) {
  load_vectors(m, program.vectors);
  for (const port_values& p : c.inputs) bus.devices.feed(p.port, {p.values.begin(), p.values.end()});
  bus.schedule(c.interrupts);
  m.kit = &bus;
}

// Up to a screenful of values; the count of the rest.
std::string byte_list(const std::vector<unsigned char>& values) {
  constexpr std::size_t SHOWN = 32;
  std::string text;
  for (std::size_t i = 0; i < values.size() && i < SHOWN; ++i) text += (i ? " " : "") + hex2(values[i]);
  if (values.size() > SHOWN) text += " ... (" + std::to_string(values.size()) + " in all)";
  return text.empty() ? "nothing" : text;
}

// All the values written to each port the case names, in order, against
// the list it expects.
void compare_outputs(const test_case& c, const kit& devices, std::vector<difference>& into) {
  for (const port_values& want : c.expect_outputs) {
    std::vector<unsigned char> written;
    for (const port_write& w : devices.outputs())
      if (w.port == want.port) written.push_back(w.value);
    const std::uint64_t all = devices.writes_to(want.port);
    const std::string where = "OUT " + hex2(want.port) + "H";
    if (all > written.size())  // more than the record holds: not the few a case lists
      into.push_back({where, byte_list(want.values), std::to_string(all) + " values"});
    else if (written != want.values)
      into.push_back({where, byte_list(want.values), byte_list(written)});
  }
}

// The run, stopped at the step limit and at the T-state budget. With a
// budget it goes in stretches that cannot pass what is left of it, each
// going on where the last stopped; the last instruction may pass it. The
// trace, when given, is told the run's total over all stretches.
struct offset_trace {
  const case_trace* trace;
  const machine* m;
  std::uint64_t before;  // the stretches' T-states before this one
  static void call(void* self, std::uint16_t pc, std::uint16_t, std::uint64_t tstates) {
    const auto* t = static_cast<const offset_trace*>(self);
    t->trace->line(t->trace->ctx, *t->m, pc, t->before + tstates);
  }
};

run_outcome run_within(const exercise& ex, machine& m, const case_trace* trace) {
  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  offset_trace traced{trace, &m, 0};
  if (trace) {
    o.trace = offset_trace::call;
    o.trace_ctx = &traced;
  }
  o.max_steps = ex.max_steps;
  if (!ex.max_tstates) return {run_program(m, o)};
  // The kit's line events are set by the run's T-state count, which a
  // stretch would begin again: its run goes whole, the budget checked after.
  if (ex.kit) {
    run_result r = run_program(m, o);
    const bool over = r.tstates > *ex.max_tstates;
    if (over) r.end = run_end::step_limit;
    return {r, over};
  }
  const std::uint64_t budget = *ex.max_tstates;
  std::uint64_t steps = 0, tstates = 0;
  for (;;) {
    o.max_steps = std::min(ex.max_steps - steps, std::max<std::uint64_t>(1, (budget - tstates) / MOST_TSTATES));
    run_result r = run_program(m, o);
    steps += r.instructions;
    tstates += r.tstates;
    traced.before = tstates;
    const bool stopped = r.end == run_end::step_limit;
    if (!stopped || steps == ex.max_steps || tstates >= budget) {
      r.instructions = steps;
      r.tstates = tstates;
      return {r, stopped && steps < ex.max_steps};
    }
    o.start_pc = r.pc;
    o.start_sp = r.sp;
  }
}

std::string end_sentence(const exercise& ex, const run_outcome& run) {
  const run_result& r = run.r;
  switch (r.end) {
    case run_end::halt: return "reached HLT at " + hex4(r.pc) + "H";
    case run_end::illegal_jump:
      return "jumped to " + hex4(r.pc) + "H, outside the program area 2000H-2FFFH (an illegal jump)";
    case run_end::memory_fault:
      return "used the address " + hex4(r.fault_address) + "H, outside the memory 2000H-3FFFH (a memory fault), at " +
             "the instruction at " + hex4(r.pc) + "H";
    case run_end::step_limit:
      if (run.over_budget)
        return "did not reach HLT within " + std::to_string(*ex.max_tstates) +
               " T-states (the exercise's max_tstates; an endless loop, or too slow?)";
      return "did not reach HLT within " + std::to_string(ex.max_steps) + " instructions (an endless loop?)";
    case run_end::user_break: break;
  }
  return "was stopped";
}

const char* end_wanted(run_end e) {
  switch (e) {
    case run_end::halt: return "";
    case run_end::illegal_jump: return ", where the case expects an illegal jump";
    case run_end::memory_fault: return ", where the case expects a memory fault";
    case run_end::step_limit: return ", where the case expects it to reach the step limit";
    case run_end::user_break: break;
  }
  return "";
}

// A path as a shell takes it: quoted unless it is plain.
std::string shell_word(const std::string& path) {
  if (!path.empty() &&
      path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/-+") ==
          std::string::npos &&
      path[0] != '-')
    return path;
  std::string out = "'";
  for (char ch : path) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

// The bytes at the addresses as runs of consecutive addresses: "3000=05,03".
std::vector<std::string> runs_text(const machine& m, const std::set<unsigned>& addresses) {
  std::vector<std::string> out;
  for (auto it = addresses.begin(); it != addresses.end();) {
    std::string run = hex4(*it) + "=" + hex2(m.at(*it));
    unsigned next = *it + 1;
    for (++it; it != addresses.end() && *it == next; ++it, ++next) run.append(",").append(hex2(m.at(*it)));
    out.push_back(run);
  }
  return out;
}

// The runner's options that give a kit case's inputs and line events.
std::string kit_options(const test_case& c) {
  std::string out = " --kit";
  for (const port_values& p : c.inputs) {
    out += " --in " + hex2(p.port) + "=";
    for (std::size_t k = 0; k < p.values.size(); ++k) out += (k ? "," : "") + hex2(p.values[k]);
  }
  for (const line_event& e : c.interrupts)
    out += std::string(" --interrupt ") + line_name(e.line) + "@" + std::to_string(e.from) +
           (e.until ? "-" + std::to_string(*e.until) : "");
  return out;
}

// What a failed case is told to replay it: its input, and the runner's
// command that starts the same run. The data is what the case's run
// started with at the addresses it set or cleared.
void tell_input(const exercise& ex, const test_case& c, const std::vector<std::string>& data, const run_outcome& run,
                const std::string& path, case_result& out) {
  std::string registers;
  for (const register_value& r : c.registers)
    registers += (registers.empty() ? "" : ",") + r.name + "=" + hex2(r.value);
  std::string data_list;
  for (const std::string& d : data) data_list += (data_list.empty() ? "" : " ") + d;
  out.input = (data.empty() ? std::string("no data") : "data " + data_list) + "; " +
              (registers.empty() ? std::string("registers FFH, flags 00H (as the simulator starts)")
                                 : "registers " + registers);
  out.replay = "sim8085-run";
  for (const std::string& d : data) out.replay += " --data " + d;
  if (!registers.empty()) out.replay += " --registers " + registers;
  if (ex.kit) {
    const std::string kit = kit_options(c);
    out.replay += kit;
    // The kit's part of the input, as the runner's options give it.
    if (kit.size() > std::string(" --kit").size()) out.input += ";" + kit.substr(std::string(" --kit").size());
    if (c.expect_sod) out.replay += " --sod";
  }
  // The runner's own limit is another; a stopped run stops at the same instruction.
  if (run.r.end == run_end::step_limit) out.replay += " --max-steps " + std::to_string(run.r.instructions);
  out.replay += " --trace " + shell_word(path);
}

// The program's own bytes, from its origin up to the HLT that Run adds.
struct program_span {
  unsigned from, to;  // to: the added HLT's address
};

program_span span_of(const cod_program& p) {
  return {static_cast<unsigned>(p.origin), static_cast<unsigned>(p.origin + p.entries.size())};
}

case_result run_case(const exercise& ex, const test_case& c, const program_file& program, const std::string& path,
                     const case_trace* trace) {
  machine m;  // as the simulator starts: memory 00H, every register FFH, the flags 0
  // Data first, as the Data Sheet takes it before Run loads the program:
  // the source's DB and DW, then the case's, which may change them. The
  // addresses the case checks hold 00H again after the source's data, so
  // that a program's own DB cannot place the answer there.
  load_data(m, program.data);
  std::set<unsigned> inputs;
  for (const byte_run& e : c.expect)
    for (unsigned a = e.address; a < e.address + e.bytes.size(); ++a)
      if (a >= DATA_START && m.at(a)) {
        m.at(a) = 0;
        inputs.insert(a);
      }
  store(m, c.data);
  for (const byte_run& d : c.data)
    for (unsigned a = d.address; a < d.address + d.bytes.size(); ++a) inputs.insert(a);
  load_program(m, program.program);  // the readers refuse what does not fit
  for (const register_value& r : c.registers) {
    if (std::uint8_t* to = register_named(m, r.name[0]))
      *to = static_cast<std::uint8_t>(r.value);
    else
      m.f = static_cast<std::uint8_t>(r.value) & alu::FLAG_MASK;
  }
  const std::vector<std::string> input_data = runs_text(m, inputs);
  const program_span span = span_of(program.program);
  const std::vector<unsigned char> before(&m.at(span.from), &m.at(span.from) + (span.to - span.from));

  scripted_kit bus;
  if (ex.kit) on_the_kit(m, c, program, bus);
  const run_outcome run = run_within(ex, m, trace);
  const run_result& r = run.r;

  case_result out;
  out.end = run.over_budget ? "tstate-limit" : end_name(r.end);
  out.instructions = r.instructions;
  out.tstates = r.tstates;
  if (r.end != c.end || run.over_budget)
    out.differences.push_back({"end", end_name(c.end), end_sentence(ex, run) + end_wanted(c.end)});
  else if (ex.require_hlt && r.end == run_end::halt && r.pc == span.to)
    out.differences.push_back({"end", "hlt",
                               "the program has no HLT of its own: it ran into the HLT that Run adds "
                               "behind it at " +
                                   hex4(span.to) + "H"});
  if (!ex.program_writes)
    for (unsigned a = span.from; a < span.to; ++a)
      if (m.at(a) != before[a - span.from]) {
        out.differences.push_back({"rule", "no store into the program",
                                   "the run changed its own program's byte at " + hex4(a) + "H (from " +
                                       hex2(before[a - span.from]) + "H to " + hex2(m.at(a)) +
                                       "H), which this exercise does not allow"});
        break;
      }
  for (const byte_run& e : c.expect)
    for (std::size_t k = 0; k < e.bytes.size(); ++k) {
      unsigned address = e.address + static_cast<unsigned>(k);
      unsigned actual = m.at(address);
      if (actual != e.bytes[k]) out.differences.push_back({hex4(address), hex2(e.bytes[k]), hex2(actual)});
    }
  for (const register_value& e : c.expect_registers) {
    const unsigned actual = register_value_now(m, e.name);
    const bool word = e.name.size() == 2;
    if (actual != e.value)
      out.differences.push_back({e.name, word ? hex4(e.value) : hex2(e.value), word ? hex4(actual) : hex2(actual)});
  }
  for (const flag_value& e : c.expect_flags) {
    bool actual = flag_now(m, e.name);
    if (actual != e.set) out.differences.push_back({e.name, e.set ? "1" : "0", actual ? "1" : "0"});
  }
  if (c.tstates && (out.tstates < c.tstates->min || out.tstates > c.tstates->max))
    out.differences.push_back({"tstates", range_text(*c.tstates), std::to_string(out.tstates)});
  if (c.time_us) {
    const double us = static_cast<double>(out.tstates) / c.time_us->clock_mhz;
    if (us < c.time_us->min_us || us > c.time_us->max_us)
      out.differences.push_back({"time", time_text(*c.time_us), us_text(us)});
  }
  if (ex.kit) compare_outputs(c, bus.devices, out.differences);
  if (c.expect_sod) {
    const std::string sent = decode_serial(bus.sod_edges(), r.tstates, 0).text;
    if (sent != *c.expect_sod) out.differences.push_back({"SOD", "\"" + *c.expect_sod + "\"", "\"" + sent + "\""});
  }
  out.passed = out.differences.empty();
  out.points = out.passed ? c.points : 0;
  tell_input(ex, c, input_data, run, path, out);
  return out;
}

// The exercise's rules on the program's instructions, each broken one a
// sentence with the line (or, in a listing, the address) of the first
// instruction that breaks it.
std::vector<difference> broken_rules(const exercise& ex, const program_file& program) {
  std::vector<difference> out;
  const std::vector<cod_entry>& entries = program.program.entries;
  if (ex.max_bytes && entries.size() > *ex.max_bytes)
    out.push_back({"rule", "at most " + std::to_string(*ex.max_bytes) + " bytes",
                   "the program is " + std::to_string(entries.size()) + " bytes long, more than the " +
                       std::to_string(*ex.max_bytes) + " this exercise allows"});
  std::set<std::string> used, told;
  std::size_t k = 0;
  for (std::size_t at = 0; at < entries.size(); ++k) {
    unsigned char b[3] = {};
    for (std::size_t j = 0; j < 3 && at + j < entries.size(); ++j)
      b[j] = static_cast<unsigned char>(entries[at + j].opcd);
    const instr_text t = instruction_text(b[0], b[1], b[2]);
    used.insert(t.mnemonic);
    if (std::find(ex.forbid.begin(), ex.forbid.end(), t.mnemonic) != ex.forbid.end() &&
        told.insert(t.mnemonic).second) {
      const std::string where = k < program.lines.size()
                                    ? "line " + std::to_string(program.lines[k])
                                    : hex4(program.program.origin + static_cast<unsigned>(at)) + "H";
      out.push_back({"rule", std::string("no ") + t.mnemonic,
                     where + ": " + t.mnemonic + (*t.operand ? std::string(" ") + t.operand : "") +
                         ": this exercise does not allow " + t.mnemonic});
    }
    at += static_cast<std::size_t>(instruction_length(b[0]));
  }
  for (const std::string& m : ex.require)
    if (!used.count(m)) out.push_back({"rule", "a " + m, "the program has no " + m + ", which this exercise requires"});
  return out;
}

// The reader's reason, or the assembler's errors one a line as a compiler
// gives them, the first MAX_MESSAGES of them.
std::string why_not(const std::string& path, const program_file& p) {
  std::string why = p.reason;
  for (std::size_t k = 0; k < p.errors.size() && k < MAX_MESSAGES; ++k) why += asm_error_text(path, p.errors[k]);
  if (p.errors.size() > MAX_MESSAGES) why += "and " + std::to_string(p.errors.size() - MAX_MESSAGES) + " more\n";
  if (!why.empty() && why.back() == '\n') why.pop_back();
  return why;
}

program_file read_submission(const exercise& ex, const std::string& path) {
  return read_program(path.c_str(), has_suffix(path, ".asm"), program_use::run, ex.kit);
}

// The case's run for a submission that could be read: the rules it breaks
// count against every case.
case_result graded_case(const exercise& ex, const test_case& c, const program_file& program,
                        const std::vector<difference>& rules, const std::string& path, const case_trace* trace) {
  case_result out = run_case(ex, c, program, path, trace);
  out.differences.insert(out.differences.begin(), rules.begin(), rules.end());
  out.passed = out.differences.empty();
  if (out.passed) {
    out.input.clear();
    out.replay.clear();
  } else {
    out.points = 0;
  }
  return out;
}

}  // namespace

bool told_as_sentence(const difference& d) { return d.what == "end" || d.what == "rule"; }

bool is_submission(const std::string& path) { return has_suffix(path, ".COD") || has_suffix(path, ".asm"); }

submission_result grade_submission(const exercise& ex, const std::string& path) {
  submission_result out;
  out.submission = escaped_name(path);
  const program_file program = read_submission(ex, path);
  if (!program.ok) out.error = why_not(out.submission, program);
  const std::vector<difference> rules = program.ok ? broken_rules(ex, program) : std::vector<difference>{};
  for (const test_case& c : ex.cases) {
    const auto start = std::chrono::steady_clock::now();
    out.cases.push_back(program.ok ? graded_case(ex, c, program, rules, path, nullptr) : case_result{});
    out.cases.back().seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.points += out.cases.back().points;
  }
  out.points = ex.rounded(out.points);
  return out;
}

submission_result trace_submission(const exercise& ex, std::size_t case_index, const std::string& path,
                                   const case_trace& trace) {
  submission_result out;
  out.submission = escaped_name(path);
  const program_file program = read_submission(ex, path);
  if (!program.ok) out.error = why_not(out.submission, program);
  out.cases.push_back(program.ok
                          ? graded_case(ex, ex.cases[case_index], program, broken_rules(ex, program), path, &trace)
                          : case_result{});
  out.points = out.cases.back().points;
  return out;
}

outcome add_random_cases(exercise& ex, const std::string& exercise_path) {
  if (ex.random.empty()) return {};
  const std::string path = (std::filesystem::path(exercise_path).parent_path() / ex.reference).string();
  const program_file reference = read_submission(ex, path);
  if (!reference.ok)
    return failed(reference.reason.empty() ? "the reference does not assemble: " + why_not(path, reference)
                                           : "the reference " + shown_path(path) + ": " + reference.reason);
  for (const random_block& b : ex.random) {
    // The generator's sequence is fixed by the standard; the reduction to a
    // range is done here, as the library's distributions may differ.
    const std::uint64_t seed = b.seed_given ? b.seed : std::random_device{}();
    std::mt19937_64 draw(seed);
    for (std::uint64_t k = 1; k <= b.count; ++k) {
      test_case c;
      c.name = b.name + ", case " + std::to_string(k) + " of " + std::to_string(b.count) + " (seed " +
               std::to_string(seed) + ")";
      c.points = b.points;
      for (const byte_range& r : b.data) {
        const unsigned value = r.low + static_cast<unsigned>(draw() % (r.high - r.low + 1u));
        if (!c.data.empty() && c.data.back().address + c.data.back().bytes.size() == r.address)
          c.data.back().bytes.push_back(static_cast<unsigned char>(value));
        else
          c.data.push_back({r.address, {static_cast<unsigned char>(value)}});
      }
      machine m;
      load_data(m, reference.data);
      store(m, c.data);
      load_program(m, reference.program);
      const run_outcome run = run_within(ex, m, nullptr);
      if (run.r.end != run_end::halt || run.over_budget)
        return failed("the reference " + end_sentence(ex, run) + " on the input of \"" + c.name + "\"");
      for (unsigned a : b.compare_addresses) {
        if (!c.expect.empty() && c.expect.back().address + c.expect.back().bytes.size() == a)
          c.expect.back().bytes.push_back(m.at(a));
        else
          c.expect.push_back({a, {m.at(a)}});
      }
      for (const std::string& name : b.compare_registers)
        c.expect_registers.push_back({name, register_value_now(m, name)});
      for (const std::string& name : b.compare_flags) c.expect_flags.push_back({name, flag_now(m, name)});
      ex.cases.push_back(std::move(c));
    }
  }
  return {};
}
