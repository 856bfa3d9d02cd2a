#include "grade/grading.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "asm/assemble.h"
#include "asm/inputfile.h"
#include "core/alu.h"
#include "core/machine.h"
#include "grade/names.h"
#include "sheets/progload.h"

namespace {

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

bool flag_now(const machine& m, const std::string& name) {
  const std::uint8_t bit = name == "S" ? alu::FS : name == "Z" ? alu::FZ : name == "AC" ? alu::FAC
                           : name == "P" ? alu::FP : alu::FCY;
  return (m.f & bit) != 0;
}

void store(machine& m, const std::vector<byte_run>& runs) {
  for (const byte_run& r : runs) std::memcpy(&m.at(r.address), r.bytes.data(), r.bytes.size());
}

std::string range_text(const tstate_range& r) {
  if (r.min == r.max) return std::to_string(r.min);
  if (r.max == UINT64_MAX) return "at least " + std::to_string(r.min);
  return std::to_string(r.min) + "-" + std::to_string(r.max);
}

case_result run_case(const exercise& ex, const test_case& c, const program_file& program) {
  // As the simulator starts: memory 00H, every register FFH, the flags 0.
  machine m;
  // Data first, as the Data Sheet takes it before Run loads the program:
  // the source's DB and DW, then the case's, which may change them.
  load_data(m, program.data);
  store(m, c.data);
  load_program(m, program.program);  // the readers refuse what does not fit
  for (const register_value& r : c.registers) {
    if (std::uint8_t* to = register_named(m, r.name))
      *to = r.value;
    else
      m.f = r.value & alu::FLAG_MASK;
  }

  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  o.max_steps = ex.max_steps;
  run_result r = run_program(m, o);

  case_result out;
  out.end = end_name(r.end);
  out.instructions = r.instructions;
  out.tstates = r.tstates;
  if (r.end != c.end) {
    std::string actual = out.end;
    if (r.end == run_end::step_limit) actual += " after " + std::to_string(r.instructions) + " instructions";
    if (r.end == run_end::illegal_jump) actual += " to " + hex4(r.pc) + "H";
    if (r.end == run_end::memory_fault) actual += " at " + hex4(r.fault_address) + "H";
    out.differences.push_back({"end", end_name(c.end), actual});
  }
  for (const byte_run& e : c.expect)
    for (std::size_t k = 0; k < e.bytes.size(); ++k) {
      unsigned address = e.address + static_cast<unsigned>(k);
      unsigned actual = m.at(address);
      if (actual != e.bytes[k]) out.differences.push_back({hex4(address), hex2(e.bytes[k]), hex2(actual)});
    }
  for (const register_value& e : c.expect_registers) {
    const std::uint8_t* r = register_named(m, e.name);
    unsigned actual = r ? *r : m.f;
    if (actual != e.value) out.differences.push_back({std::string(1, e.name), hex2(e.value), hex2(actual)});
  }
  for (const flag_value& e : c.expect_flags) {
    bool actual = flag_now(m, e.name);
    if (actual != e.set) out.differences.push_back({e.name, e.set ? "1" : "0", actual ? "1" : "0"});
  }
  if (c.tstates && (out.tstates < c.tstates->min || out.tstates > c.tstates->max))
    out.differences.push_back({"tstates", range_text(*c.tstates), std::to_string(out.tstates)});
  out.passed = out.differences.empty();
  out.points = out.passed ? c.points : 0;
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

}  // namespace

bool is_submission(const std::string& path) { return has_suffix(path, ".COD") || has_suffix(path, ".asm"); }

submission_result grade_submission(const exercise& ex, const std::string& path) {
  submission_result out;
  out.submission = escaped_name(path);
  const program_file program = read_program(path.c_str(), has_suffix(path, ".asm"), program_use::run);
  if (!program.ok) out.error = why_not(out.submission, program);
  for (const test_case& c : ex.cases) {
    const auto start = std::chrono::steady_clock::now();
    out.cases.push_back(program.ok ? run_case(ex, c, program) : case_result{});
    out.cases.back().seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.points += out.cases.back().points;
  }
  out.points = ex.rounded(out.points);
  return out;
}
