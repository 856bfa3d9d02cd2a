// The translator: finds the blocks of the program from 2000H by following
// its jumps and calls (and, during the run, wherever a return or PCHL lands)
// and writes them as one WebAssembly function
//
//   block exit
//     loop top
//       dispatch on pc: to block k's code, or to exit when no block starts there
//       block k: guard (the countdown must outlast it), its instructions, its end
//   store the registers back
//
// with the 8085 registers in locals. A short subroutine is written again
// into the block of each call that names it. Code the program rewrites is
// translated again, its rewritten operands then read from memory as the
// code runs. The result and flag rules are alu.h's,
// written again as WebAssembly; S, Z and P come from alu.h's own table,
// INR's and DCR's flags from tables made with alu::inr and alu::dcr, and
// DAA from alu's table made with alu::daa. Every check that can stop an
// instruction comes before anything of it is changed, so a stop leaves the
// state as it was before that instruction and the interpreter carries it out.
#include "core/translate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/translate_blocks.h"
#include "core/translate_writer.h"
#include "platform/native_code.h"

namespace translation {

// The desktop's own run mode interprets the 8085 directly, far faster
// than its host for translated code runs that code.
#ifdef __wasm__
bool enabled = true;
#else
bool enabled = false;
#endif

// The tables translate_blocks.h describes.
std::uint16_t entry_of[PROG_SIZE];
std::uint8_t writable[0x10001];
bool fixed[PROG_SIZE];
std::uint8_t rewritten[PROG_SIZE];
machine* on = nullptr;

namespace {

// Entries found only while running, and code the program rewrote, are
// translated again only once the run has carried out this many instructions
// for each one the last translation holds: writing and compiling a module
// costs about that much, so a run never spends most of its time on it.
constexpr unsigned WORTH = 4096;
constexpr unsigned MAX_ADDED = 1024;

std::uint8_t translated_bytes[PROG_SIZE];
struct byte_range {
  unsigned from, to;  // offsets from 2000H, to not included
};
std::vector<byte_range> code_ranges;
bool have_translation = false, translated_nop_pause = false;
std::vector<unsigned> added_entries;
bool entry_added = false;           // since the last translation
std::uint64_t next_translation_at;  // instructions into the run
unsigned translated_count;          // instructions in the last translation

void mark_writable() {
  for (unsigned a = 0; a < 0x10000; ++a) writable[a] = in_window(a) && !(in_program(a) && fixed[a - PROG_START]);
  writable[0x10000] = 0;
}

void keep_code_bytes() {
  code_ranges.clear();
  for (unsigned k = 0; k < PROG_SIZE; ++k) {
    if (!fixed[k]) continue;
    if (!code_ranges.empty() && code_ranges.back().to == k)
      ++code_ranges.back().to;
    else
      code_ranges.push_back({k, k + 1});
  }
  std::memcpy(translated_bytes, &on->at(PROG_START), PROG_SIZE);
}

// Counts the held bytes the program has rewritten since they were translated.
void note_rewritten() {
  for (const byte_range& r : code_ranges)
    for (unsigned k = r.from; k < r.to; ++k)
      if (on->at(PROG_START + k) != translated_bytes[k] && rewritten[k] < 2) ++rewritten[k];
}

}  // namespace

bool intact(const machine& m) {
  if (!have_translation || on != &m) return false;
  for (const byte_range& r : code_ranges)
    if (std::memcmp(m.mem + (PROG_START - MEM_BASE) + r.from, translated_bytes + r.from, r.to - r.from)) return false;
  return true;
}

bool starts_block(unsigned addr) { return in_program(addr) && entry_of[addr - PROG_START]; }

namespace {

bool translate(bool nop_pause, std::uint64_t done) {
  have_translation = false;
  entry_added = false;
  const program_blocks program(nop_pause, added_entries);
  mark_writable();
  keep_code_bytes();
  const std::vector<std::uint8_t> m = writer(program).module();
  have_translation = load_native_code(m.data(), m.size());
  translated_nop_pause = nop_pause;
  translated_count = program.count;
  next_translation_at = done + std::uint64_t{WORTH} * translated_count;
  return have_translation;
}

}  // namespace

bool prepare(machine& m, bool nop_pause) {
  if (!enabled) return false;
  if (have_translation && translated_nop_pause == nop_pause && intact(m)) {
    next_translation_at = std::uint64_t{WORTH} * translated_count;
    return true;
  }
  added_entries.clear();
  std::memset(rewritten, 0, sizeof rewritten);
  on = &m;
  return translate(nop_pause, 0);
}

void reached(unsigned addr) {
  if (!in_program(addr) || entry_of[addr - PROG_START] || added_entries.size() == MAX_ADDED ||
      std::find(added_entries.begin(), added_entries.end(), addr) != added_entries.end())
    return;
  added_entries.push_back(addr);
  entry_added = true;
}

bool translate_again(std::uint64_t done) {
  const bool changed = have_translation && !intact(*on);
  if (!(changed || entry_added) || done < next_translation_at) return false;
  if (changed) note_rewritten();
  return translate(translated_nop_pause, done);
}

void run(state& s) {
  s.stop = stop_reason::interpreter;
  run_native_code(address_of(&s));
}

}  // namespace translation
