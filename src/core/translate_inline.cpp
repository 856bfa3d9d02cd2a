// Inlining: a short subroutine written again into the block of each call
// that names it, so that the call and its return cost no dispatch.
#include "core/translate_blocks.h"

#include "core/opcodes.h"

namespace translation {

namespace {

// A subroutine this short (and its RET) is written into the code of a call
// that names it, so that the call and the return cost no dispatch.
constexpr unsigned MAX_INLINED = 8;

// After an instruction that may write memory or move SP, a subroutine's
// return address may not be where its call put it. A conditional return
// moves SP only when it leaves the subroutine, so it never does.
bool may_move_return(std::uint8_t op) {
  return OPCODES[op].flow == flow_kind::plain && (OPCODES[op].writes_memory || OPCODES[op].moves_sp);
}

}  // namespace

// Writes a short subroutine into the block after its call: plain
// instructions and conditional returns, then a RET, room for them in the
// block.
program_blocks::inlining program_blocks::inline_call(block& b, const insn& call) const {
  std::vector<insn> code;
  unsigned pc = call.word();
  bool sure = true;
  for (;;) {
    if (code.size() == MAX_INLINED) return inlining::not_short;
    insn i = decode(pc, nop_pause_);
    if (i.k == kind::ret && i.op == 0xC9) {
      i.k = kind::ret_inline;
      i.back = call.addr + call.length;
      i.back_sure = sure;
      code.push_back(i);
      break;
    }
    if (i.k == kind::ret_if) {
      i.k = kind::ret_if_inline;
      i.back = call.addr + call.length;
      i.back_sure = sure;
    } else if (i.k != kind::plain) {
      return inlining::not_short;
    }
    sure = sure && !may_move_return(i.op);
    code.push_back(i);
    pc += i.length;
  }
  if (b.body.size() + code.size() + 1 > MAX_BLOCK) return inlining::no_room;
  insn pushes = call;
  pushes.k = kind::call_inline;
  b.body.push_back(pushes);
  mark_fixed(pushes);
  for (const insn& i : code) {
    b.body.push_back(i);
    mark_fixed(i);
  }
  return inlining::done;
}

}  // namespace translation
