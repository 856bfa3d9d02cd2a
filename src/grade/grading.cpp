/*
 * Scores one submission by running the cases of an exercise against it. The submission is read or
 * assembled once, and that program is loaded again for each case, because a run can change the
 * memory it sits in. Machine state lives in globals, so a case resets them, loads data, program
 * and registers, runs, and compares what is left before the next case begins. Two cases therefore
 * cannot run at once in one process.
 */
#include "grade/grading.h"

#include <cstdio>
#include <cstring>

#include "asm/assemble.h"
#include "asm/inputfile.h"
#include "core/memory.h"
#include "core/reg.h"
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

reg* register_named(char name) {
  switch (name) {
    case 'A': return &A;
    case 'B': return &B;
    case 'C': return &C;
    case 'D': return &D;
    case 'E': return &E;
    case 'H': return &H;
    case 'L': return &L;
  }
  return nullptr;  // F, the flag byte
}

// A null from register_named means F, whose value is read from the flag byte held by A.
unsigned register_value_now(char name) {
  reg* r = register_named(name);
  return r ? static_cast<unsigned>(r->get()) : static_cast<unsigned>(A.getFLAG());
}

// AC is picked out of the flag byte by its mask. A name matching none of the four tests is read as
// CY, so names must be checked before they arrive here.
bool flag_now(const std::string& name) {
  if (name == "S") return A.getS();
  if (name == "Z") return A.getZ();
  if (name == "AC") return (A.getFLAG() & alu::FAC) != 0;
  if (name == "P") return A.getP();
  return A.getCY();
}

// As the simulator starts: memory 00H, every register FFH, the flags 0.
void fresh_machine() {
  std::memset(mem, 0, MEM_SIZE);
  for (reg* r : {&A, &B, &C, &D, &E, &H, &L}) *r < static_cast<unsigned char>(0xFF);
  A.putFLAG(0);
}

// Subtracting MEM_BASE turns an address into an index of mem. A run must already fit in memory;
// where two runs overlap, the later one wins.
void store(const std::vector<byte_run>& runs) {
  for (const byte_run& r : runs) std::memcpy(mem + (r.address - MEM_BASE), r.bytes.data(), r.bytes.size());
}

// A max of UINT64_MAX stands for no upper bound: {52, 52} gives "52", {30, 60} gives "30-60", {30,
// UINT64_MAX} gives "at least 30".
std::string range_text(const tstate_range& r) {
  if (r.min == r.max) return std::to_string(r.min);
  if (r.max == UINT64_MAX) return "at least " + std::to_string(r.min);
  return std::to_string(r.min) + "-" + std::to_string(r.max);
}

case_result run_case(const exercise& ex, const test_case& c, const program_file& program) {
  fresh_machine();
  // Data first, as the Data Sheet takes it before Run loads the program:
  // the source's DB and DW, then the case's, which may change them.
  load_data(program.data);
  store(c.data);
  load_program(program.program);  // the readers refuse what does not fit
  // Set after the reset, which would otherwise put them back to FFH.
  for (const register_value& r : c.registers) {
    if (reg* to = register_named(r.name))
      *to < r.value;
    else
      A.putFLAG(r.value);
  }

  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  o.max_steps = ex.max_steps;
  run_result r = run_program(o);

  case_result out;
  out.end = end_name(r.end);
  out.instructions = r.instructions;
  out.tstates = r.tstates;
  // A wrong end does not cut the comparison short; memory, registers and flags are still checked
  // below. A jump to 4000H where hlt was expected is recorded as "end", "hlt", "illegal-jump to
  // 4000H".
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
      unsigned actual = mem[address - MEM_BASE];
      if (actual != e.bytes[k]) out.differences.push_back({hex4(address), hex2(e.bytes[k]), hex2(actual)});
    }
  for (const register_value& e : c.expect_registers) {
    unsigned actual = register_value_now(e.name);
    if (actual != e.value) out.differences.push_back({std::string(1, e.name), hex2(e.value), hex2(actual)});
  }
  for (const flag_value& e : c.expect_flags) {
    bool actual = flag_now(e.name);
    if (actual != e.set) out.differences.push_back({e.name, e.set ? "1" : "0", actual ? "1" : "0"});
  }
  // Both bounds are inclusive, and a case without tstates skips this test.
  if (c.tstates && (out.tstates < c.tstates->min || out.tstates > c.tstates->max))
    out.differences.push_back({"tstates", range_text(*c.tstates), std::to_string(out.tstates)});
  // All or nothing: a single difference costs the case its full points.
  out.passed = out.differences.empty();
  out.points = out.passed ? c.points : 0;
  return out;
}

// The reader's reason, or the assembler's errors one a line as a compiler
// gives them.
std::string why_not(const std::string& path, const program_file& p) {
  // The last line end is dropped so that the reports can add their own.
  std::string why = p.reason;
  for (const asm_error& e : p.errors) why += asm_error_text(path, e);
  if (!why.empty() && why.back() == '\n') why.pop_back();
  return why;
}

}  // namespace

bool is_submission(const std::string& path) { return has_suffix(path, ".COD") || has_suffix(path, ".asm"); }

submission_result grade_submission(const exercise& ex, const std::string& path) {
  submission_result out;
  out.submission = path;
  const program_file program = read_program(path.c_str(), has_suffix(path, ".asm"), program_use::run);
  if (!program.ok) out.error = why_not(path, program);
  // A submission that did not load still gets one default result per case, failed with 0 points,
  // which keeps case indexes aligned with ex.cases.
  for (const test_case& c : ex.cases) {
    out.cases.push_back(program.ok ? run_case(ex, c, program) : case_result{});
    out.points += out.cases.back().points;
  }
  return out;
}
