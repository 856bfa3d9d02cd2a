// The program as the translator sees it: its instructions decoded and the
// blocks found by following its jumps and calls (translate_blocks.cpp),
// short subroutines written into the blocks of their calls
// (translate_inline.cpp), and where each block's return most likely goes
// (translate_returns.cpp).
#pragma once
#include <cstdint>
#include <vector>

#include "core/machine.h"

namespace translation {

constexpr unsigned PROG_SIZE = PROG_END - PROG_START + 1;
// A block that outlasts the countdown ends it early, by fewer instructions
// than this; the cap on all blocks (which may overlap) bounds the module.
constexpr unsigned MAX_BLOCK = 48;
constexpr unsigned MAX_TRANSLATED = 16384;

// Tables the generated code reads, in the program's own memory.
extern std::uint16_t entry_of[PROG_SIZE];  // 1 + the number of the block starting there; 0: none
// 1 where a store may go ahead: inside the window and not translated code.
// One entry more, for the high byte of a word stored at FFFFH.
extern std::uint8_t writable[0x10001];

// Bytes the translated code holds as they were (opcodes, and operands the
// program has not rewritten): a store there ends the translated run.
extern bool fixed[PROG_SIZE];
// How often a byte of translated code has been found rewritten (up to 2):
// an operand rewritten once is read from memory when its instruction runs,
// an opcode rewritten twice is left to the interpreter.
extern std::uint8_t rewritten[PROG_SIZE];

// The machine the translation is made for: its code addresses that
// machine's memory.
extern machine* on;

inline std::uint8_t byte_at(unsigned addr) { return on->at(addr); }

// call_inline pushes its return address and goes on with the subroutine's
// code; ret_inline and ret_if_inline go on after that call when they pop
// that address.
enum class kind {
  plain,
  stop,
  jump,
  jump_if,
  call,
  call_if,
  ret,
  ret_if,
  pchl,
  call_inline,
  ret_inline,
  ret_if_inline
};

struct insn {
  unsigned addr, length;
  std::uint8_t op, lo, hi;
  kind k;
  bool rewritable = false;  // the operand is read from memory as it runs
  unsigned back = 0;        // ret_inline, ret_if_inline: the return address its call pushed
  bool back_sure = false;   // and nothing since can have moved it
  unsigned word() const { return lo | hi << 8; }
};

enum class tail {
  stop_at,  // the interpreter takes the instruction at next
  go_to,    // goes on at next
  none,     // the last instruction always jumps
};

struct block {
  unsigned start;
  std::vector<insn> body;  // the instructions it carries out
  tail end;
  unsigned next;
};

bool has_target(kind k);
insn decode(unsigned addr, bool nop_pause);
void mark_fixed(const insn& i);

class program_blocks {
 public:
  std::vector<block> blocks;

  program_blocks(bool nop_pause, const std::vector<unsigned>& entries);
  unsigned count = 0;  // instructions translated
  // By block: where a return that ends it most likely goes.
  std::vector<std::vector<unsigned>> returns;

 private:
  bool nop_pause_;

  block read_block(unsigned at, std::vector<unsigned>& work) const;
  void guess_returns();

  enum class inlining { done, no_room, not_short };

  inlining inline_call(block& b, const insn& call) const;
};

}  // namespace translation
