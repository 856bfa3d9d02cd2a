// Block discovery: from 2000H and every entry found while running, the
// straight runs of instructions up to the next jump, call, return or stop.
#include "core/translate_blocks.h"

#include <cstring>

#include "core/opcodes.h"

namespace translation {

namespace {

unsigned length_of(std::uint8_t op) { return static_cast<unsigned>(instruction_length(op)); }

kind kind_of(std::uint8_t op, bool nop_pause) {
  const opcode_info& i = OPCODES[op];
  if (op == OP_NOP && nop_pause) return kind::stop;  // the interpreter takes the pause
  switch (i.flow) {
    case flow_kind::stop: return kind::stop;
    case flow_kind::jump: return i.length == 1 ? kind::pchl : i.conditional ? kind::jump_if : kind::jump;
    case flow_kind::call: return i.conditional ? kind::call_if : kind::call;
    case flow_kind::ret: return i.conditional ? kind::ret_if : kind::ret;
    default: return kind::plain;
  }
}

// The forms whose operand is data rather than an address (MVI, LXI, the
// immediate ALU forms, IN, OUT): the translated code can read it as it runs.
bool reads_operand_late(std::uint8_t op) {
  if (OPCODES[op].family == NO_FAMILY) return false;
  const operand_form f = FAMILIES[OPCODES[op].family].form;
  return f == operand_form::reg_byte || f == operand_form::pair_word || f == operand_form::byte;
}

}  // namespace

bool has_target(kind k) { return k == kind::jump || k == kind::jump_if || k == kind::call || k == kind::call_if; }

insn decode(unsigned addr, bool nop_pause) {
  insn i{addr, 0, byte_at(addr), 0, 0, kind::stop};
  i.length = length_of(i.op);
  // An instruction that steps past 2FFFH ends the run, and one whose operand
  // lies in the data area can change under it: both are the interpreter's.
  if (addr + i.length > PROG_END) return i;
  if (rewritten[addr - PROG_START] > 1) return i;
  for (unsigned k = 1; k < i.length; ++k) i.rewritable |= rewritten[addr + k - PROG_START] != 0;
  if (i.rewritable && !reads_operand_late(i.op)) return i;
  if (i.length > 1) i.lo = byte_at(addr + 1);
  if (i.length > 2) i.hi = byte_at(addr + 2);
  i.k = kind_of(i.op, nop_pause);
  if (has_target(i.k) && !in_program(i.word())) i.k = kind::stop;  // an illegal jump
  return i;
}

void mark_fixed(const insn& i) {
  fixed[i.addr - PROG_START] = true;
  if (!i.rewritable)
    for (unsigned k = 1; k < i.length; ++k) fixed[i.addr + k - PROG_START] = true;
}

program_blocks::program_blocks(bool nop_pause, const std::vector<unsigned>& entries) : nop_pause_(nop_pause) {
  std::memset(entry_of, 0, sizeof entry_of);
  std::memset(fixed, 0, sizeof fixed);
  std::vector<unsigned> work(entries.rbegin(), entries.rend());
  work.push_back(PROG_START);
  unsigned translated = 0;
  while (!work.empty() && translated < MAX_TRANSLATED) {
    const unsigned at = work.back();
    work.pop_back();
    if (entry_of[at - PROG_START]) continue;
    blocks.push_back(read_block(at, work));
    entry_of[at - PROG_START] = static_cast<std::uint16_t>(blocks.size());
    translated += static_cast<unsigned>(blocks.back().body.size());
  }
  count = translated;
  guess_returns();
}

// Targets go on the work list with the block's fall-through last, so that
// it is read next and its code can follow this block's without a jump.
block program_blocks::read_block(unsigned at, std::vector<unsigned>& work) const {
  block b{at, {}, tail::go_to, at};
  unsigned pc = at;
  for (;;) {
    if (b.body.size() == MAX_BLOCK || (pc != at && entry_of[pc - PROG_START])) {
      b.next = pc;
      work.push_back(pc);
      return b;
    }
    insn i = decode(pc, nop_pause_);
    if (i.k == kind::stop) {
      b.end = tail::stop_at;
      b.next = pc;
      // The run goes on after a NOP's pause.
      if (i.op == OP_NOP && pc + 1 <= PROG_END) work.push_back(pc + 1);
      return b;
    }
    const unsigned after = pc + i.length;
    if (i.k == kind::call) {
      const inlining in = inline_call(b, i);
      if (in == inlining::done) {
        pc = after;
        continue;
      }
      // The call begins the next block, which has room for the subroutine.
      if (in == inlining::no_room && !b.body.empty()) {
        b.next = pc;
        work.push_back(pc);
        return b;
      }
    }
    // A computed jump whose address was just loaded is a plain jump.
    if (i.k == kind::pchl && !b.body.empty() && b.body.back().op == 0x21 && !b.body.back().rewritable &&
        in_program(b.body.back().word())) {
      i.k = kind::jump;
      i.lo = b.body.back().lo, i.hi = b.body.back().hi;
    }
    b.body.push_back(i);
    mark_fixed(i);
    switch (i.k) {
      case kind::plain: pc = after; continue;
      case kind::jump:
        work.push_back(i.word());
        b.end = tail::none;
        return b;
      case kind::call:
        work.push_back(after);
        work.push_back(i.word());
        b.end = tail::none;
        return b;
      case kind::ret:
      case kind::pchl: b.end = tail::none; return b;
      case kind::jump_if:
      case kind::call_if: work.push_back(i.word()); [[fallthrough]];
      default:  // ret_if
        b.next = after;
        work.push_back(after);
        return b;
    }
  }
}

}  // namespace translation
