// The emission of what instructions reach: registers, operands, memory
// and the stack, each access checked before anything is changed.
#include "core/translate_writer.h"

namespace translation {

// ---- Registers ----

local writer::pair_of(unsigned r) { return r < 2 ? BC : r < 4 ? DE : HL; }

void writer::get_reg(unsigned r) {
  if (r == 7) return w_.get(A);
  w_.get(pair_of(r));
  if (r % 2 == 0)
    w_.c(8), w_.op(OP_SHR_U);
  else
    w_.c(0xFF), w_.op(OP_AND);
}

// From the byte on the stack.
void writer::set_reg(unsigned r) {
  if (r == 7) return w_.set(A);
  const local p = pair_of(r);
  if (r % 2 == 0)
    w_.c(8), w_.op(OP_SHL), w_.get(p), w_.c(0xFF);
  else
    w_.get(p), w_.c(0xFF00);
  w_.op(OP_AND), w_.op(OP_OR), w_.set(p);
}

local writer::rp_of(unsigned rp) {
  static constexpr local pairs[] = {BC, DE, HL, SP};
  return pairs[rp];
}

// ---- Operands ----

// The instruction's byte or word operand onto the stack.
void writer::operand8(const insn& i) {
  if (!i.rewritable) return w_.c(i.lo);
  w_.c(static_cast<std::int32_t>(i.addr + 1)), w_.load8(window_);
}

void writer::operand16(const insn& i) {
  if (!i.rewritable) return w_.c(static_cast<std::int32_t>(i.word()));
  w_.c(static_cast<std::int32_t>(i.addr + 1)), w_.mem_op(OP_LOAD16, 0, window_);
}

// ---- Memory ----

// The byte at the address in l, which must lie inside the window.
void writer::read_at(local l) {
  w_.get(l), w_.c(MEM_BASE), w_.op(OP_SUB), w_.tee(X), w_.c(MEM_SIZE), w_.op(OP_GE_U);
  stop_if();
  w_.get(X), w_.load8(mem_);
}

// X := the address in l, which a store must be able to take; a store is then
// X, value, store8(window_).
void writer::check_store(local l) {
  w_.get(l), w_.tee(X), w_.load8(address_of(writable)), w_.op(OP_EQZ);
  stop_if();
}

// X := the address of a word held at SP or pushed below it, both bytes checked.
void writer::check_word(bool below, bool for_store) {
  w_.get(SP);
  if (below) w_.c(2), w_.op(OP_SUB), w_.c(0xFFFF), w_.op(OP_AND);
  w_.tee(X);
  if (for_store) {
    both_writable();
  } else {
    w_.c(MEM_BASE), w_.op(OP_SUB), w_.c(MEM_SIZE - 1), w_.op(OP_GE_U);
  }
  stop_if();
}

// Not 0 unless a store may go ahead at both X and X + 1 (each flag 0 or 1).
void writer::both_writable() { w_.load_word(address_of(writable)), w_.c(0x0101), w_.op(OP_XOR); }

// Stores the pair's bytes at X (low) and X + 1 (high), then SP := X.
void writer::push_pair(local p) {
  check_word(true, true);
  w_.get(X), w_.get(p), w_.store_word(window_);
  w_.get(X), w_.set(SP);
}

// The word at SP onto the stack; SP after it.
void writer::pop_word() {
  check_word(false, false);
  w_.get(X), w_.load_word(window_);
}

void writer::sp_up() { w_.get(SP), w_.c(2), w_.op(OP_ADD), w_.c(0xFFFF), w_.op(OP_AND), w_.set(SP); }

}  // namespace translation
