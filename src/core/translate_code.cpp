// The function's layout: the dispatch on the 8085 address, each block's
// guard and code, the way from one block to the next, and the stops that
// hand an instruction to the interpreter.
#include "core/translate_writer.h"

#include <algorithm>
#include <cstddef>

#include "core/opcodes.h"

namespace translation {

namespace {

// A block this short that a jump or a block's end goes back to is written
// again at that place rather than reached by the dispatch.
constexpr unsigned MAX_COPIED = 4;

}  // namespace

void writer::function_body() {
  for (unsigned k = 0; k < std::size(state_field); ++k)
    w_.get(STATE), w_.mem_op(OP_LOAD, 2, 4 * k), w_.set(state_field[k]);
  exit_ = w_.open(OP_BLOCK);
  top_ = w_.open(OP_LOOP);
  const unsigned n = static_cast<unsigned>(blocks_.size());
  for (unsigned k = 0; k <= n; ++k) w_.open(OP_BLOCK);
  w_.get(PC), w_.c(PROG_START), w_.op(OP_SUB), w_.c(1), w_.op(OP_SHL), w_.load16(address_of(entry_of));
  w_.op(OP_BR_TABLE), put_uleb(w_.b, n + 1);
  for (unsigned k = 0; k <= n; ++k) put_uleb(w_.b, k);
  put_uleb(w_.b, 0);
  w_.end();
  stop_for(stop_reason::no_block);
  for (unsigned k = 0; k < n; ++k) {
    w_.end();
    write_block(k);
  }
  w_.end();
  w_.end();
  for (unsigned k = 0; k < std::size(state_field); ++k)
    w_.get(STATE), w_.get(state_field[k]), w_.mem_op(OP_STORE, 2, 4 * k);
  w_.op(OP_END);
}

// Leaves the run with the reason in the state (the caller puts
// stop_reason::interpreter there).
void writer::stop_for(stop_reason why) {
  w_.get(STATE), w_.c(static_cast<std::int32_t>(why)), w_.mem_op(OP_STORE, 2, offsetof(state, stop));
  w_.br(exit_);
}

bool writer::jumps_to_itself(const block& b) {
  return std::any_of(b.body.begin(), b.body.end(),
                     [&](const insn& i) { return has_target(i.k) && i.word() == b.start; });
}

unsigned writer::count() const { return static_cast<unsigned>(b_->body.size()); }

void writer::write_block(unsigned k) {
  k_ = k;
  write_code(blocks_[k], true);
}

// A block's code in its place (k_), or copied into the code of block k_,
// where a jump back to it would otherwise take the dispatch.
void writer::write_code(const block& b, bool in_place) {
  const block* const outer = b_;
  const bool outer_loops = loops_;
  const unsigned outer_index = index_;
  const int outer_inlined = inlined_;
  const std::vector<unsigned>* const outer_guesses = guesses_;
  b_ = &b;
  guesses_ = &returns_[static_cast<std::size_t>(&b - blocks_.data())];
  loops_ = in_place && jumps_to_itself(*b_);
  if (loops_) self_ = w_.open(OP_LOOP);
  const unsigned n = count();
  if (n) {
    w_.get(CD), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_LE_U), w_.open(OP_IF);
    w_.c(static_cast<std::int32_t>(b_->start)), w_.set(PC);
    stop_for(stop_reason::countdown);
    w_.end();
    w_.get(CD), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_SUB), w_.set(CD);
    add_states(states_from(0));
  }
  for (index_ = 0; index_ < n; ++index_) write(b_->body[index_]);
  switch (b_->end) {
    case tail::stop_at: w_.c(static_cast<std::int32_t>(b_->next)), w_.set(PC), w_.br(exit_); break;
    case tail::go_to:
      if (in_place && k_ + 1 < blocks_.size() && blocks_[k_ + 1].start == b_->next) break;  // its code comes next
      go_to(b_->next);
      break;
    case tail::none: break;
  }
  if (loops_) w_.end();
  b_ = outer, loops_ = outer_loops, index_ = outer_index, inlined_ = outer_inlined, guesses_ = outer_guesses;
}

// Clock states of the block's instructions from the k-th on, as they are
// when every condition holds (the way a loop goes back); a conditional
// one takes its extra back on the way on where its condition fails.
unsigned writer::states_from(unsigned k) const {
  unsigned n = 0;
  for (; k < count(); ++k) n += tstates(b_->body[k].op, true);
  return n;
}

void writer::add_states(unsigned n) {
  if (n) w_.get(TS), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_ADD), w_.set(TS);
}

void writer::take_back_states(unsigned n) {
  if (n) w_.get(TS), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_SUB), w_.set(TS);
}

unsigned writer::taken_extra(const insn& i) {
  return static_cast<unsigned>(tstates(i.op, true) - tstates(i.op, false));
}

// Hands the current instruction to the interpreter: nothing of it is done,
// and the countdown and the clock get back what the block took for it and
// the rest.
void writer::stop() {
  w_.c(static_cast<std::int32_t>(b_->body[index_].addr)), w_.set(PC);
  w_.get(CD), w_.c(static_cast<std::int32_t>(count() - index_)), w_.op(OP_ADD), w_.set(CD);
  w_.get(TS), w_.c(static_cast<std::int32_t>(states_from(index_))), w_.op(OP_SUB), w_.set(TS);
  w_.br(exit_);
}

// Stops when the condition on the stack holds.
void writer::stop_if() {
  w_.open(OP_IF);
  stop();
  w_.end();
}

// A block written later starts right after the end of a construct still
// open here: the way there is one branch. Earlier ones go by the dispatch.
void writer::go_to(unsigned target) {
  if (target == b_->start && loops_) {
    w_.br(self_);
    return;
  }
  const unsigned number = entry_of[target - PROG_START];
  if (number > k_ + 1) {
    w_.br(top_ + static_cast<int>(blocks_.size()) - static_cast<int>(number - 1));
    return;
  }
  // A short block earlier on is written again here, once.
  if (number && !copying_ && blocks_[number - 1].body.size() <= MAX_COPIED) {
    copying_ = true;
    write_code(blocks_[number - 1], false);
    copying_ = false;
    return;
  }
  w_.c(static_cast<std::int32_t>(target)), w_.set(PC), w_.br(top_);
}

}  // namespace translation
