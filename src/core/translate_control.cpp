// The emission of calls, returns and jumps to an address on the stack,
// subroutines written into their callers' blocks among them.
#include "core/translate_writer.h"

namespace translation {

void writer::push_return(const insn& i) {
  check_word(true, true);
  const unsigned back = i.addr + 3;
  w_.get(X), w_.c(static_cast<std::int32_t>(back)), w_.store_word(window_);
  w_.get(X), w_.set(SP);
}

void writer::call_to(const insn& i) {
  push_return(i);
  go_to(i.word());
}

// A subroutine written into its caller's block is a construct of its own,
// so that a conditional return can leave it for the code after the call.
void writer::call_inline(const insn& i) {
  push_return(i);
  inlined_ = w_.open(OP_BLOCK);
}

// A return of such a subroutine: on after the call when it pops the address
// that call pushed (certain when nothing between could have moved it),
// else an ordinary return that leaves the rest of the block undone.
void writer::inline_return(const insn& i) {
  if (!i.back_sure) {
    pop_word();
    w_.tee(W), w_.c(static_cast<std::int32_t>(i.back)), w_.op(OP_XOR), w_.open(OP_IF);
    w_.get(W);
    jump_to_w();
    sp_up();
    w_.get(CD), w_.c(static_cast<std::int32_t>(count() - index_ - 1)), w_.op(OP_ADD), w_.set(CD);
    take_back_states(states_from(index_ + 1));
    w_.get(W), w_.set(PC), w_.br(top_);
    w_.end();
  }
  sp_up();
}

void writer::ret_inline(const insn& i) {
  inline_return(i);
  w_.end();
}

// Taken, it skips the rest of the subroutine, up to its RET.
void writer::ret_if_inline(const insn& i, unsigned cc) {
  unsigned last = index_ + 1;
  while (b_->body[last].k != kind::ret_inline) ++last;
  condition(cc);
  w_.open(OP_IF);
  inline_return(i);
  w_.get(CD), w_.c(static_cast<std::int32_t>(last - index_)), w_.op(OP_ADD), w_.set(CD);
  take_back_states(states_from(index_ + 1) - states_from(last + 1));
  w_.br(inlined_);
  w_.end();
  take_back_states(taken_extra(i));
}

// To the address on the stack, once it is known to be inside the program.
void writer::jump_to_w() {
  w_.tee(W), w_.c(PROG_START), w_.op(OP_SUB), w_.c(PROG_SIZE), w_.op(OP_GE_U);
  stop_if();
}

void writer::ret() {
  pop_word();
  jump_to_w();
  sp_up();
  for (unsigned back : *guesses_) {
    const unsigned number = entry_of[back - PROG_START];
    if (number <= k_ + 1) continue;  // an earlier block: by the dispatch
    w_.get(W), w_.c(static_cast<std::int32_t>(back)), w_.op(OP_EQ), w_.open(OP_IF);
    go_to(back);
    w_.end();
  }
  w_.get(W), w_.set(PC), w_.br(top_);
}

}  // namespace translation
