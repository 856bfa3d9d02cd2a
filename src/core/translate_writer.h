// The writer of the translated function, one WebAssembly function for all
// the program's blocks. Its parts: the module around it (translate_wasm.cpp),
// the function's layout (translate_code.cpp), registers, operands and
// memory (translate_access.cpp), the ALU (translate_alu.cpp), calls and
// returns (translate_control.cpp) and each instruction (translate_emit.cpp).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/alu.h"
#include "core/memory.h"
#include "core/translate.h"
#include "core/translate_blocks.h"
#include "core/translate_wasm.h"
#include "platform/native_code.h"

namespace translation {

inline unsigned address_of(const void* p) { return native_address(p); }

class writer {
 public:
  explicit writer(const program_blocks& p) : blocks_(p.blocks), returns_(p.returns) {}
  std::vector<std::uint8_t> module();

 private:
  const std::vector<block>& blocks_;
  const std::vector<std::vector<unsigned>>& returns_;
  body w_;
  int exit_ = 0, top_ = 0, self_ = 0;
  const block* b_ = nullptr;
  unsigned k_ = 0;                                  // the number of the block being written
  int inlined_ = 0;                                 // the construct of the subroutine written in, while in it
  bool copying_ = false;                            // writing a copy of an earlier block
  const std::vector<unsigned>* guesses_ = nullptr;  // where the block's return may go
  bool loops_ = false;                              // the block is a loop: it jumps to its own start
  unsigned index_ = 0;                              // of the instruction being written, in its block
  const unsigned mem_ = address_of(on->mem);        // mem[0], address 2000H
  const unsigned window_ = mem_ - MEM_BASE;         // add an 8085 address inside the window
  const unsigned szp_ = address_of(alu::szp.data());

  static void section(std::vector<std::uint8_t>& m, std::uint8_t id, const std::vector<std::uint8_t>& content);

  // The state's words in order, each 4 bytes on from the one before.
  static constexpr local state_field[] = {A, F, BC, DE, HL, SP, PC, CD, TS};
  static_assert(offsetof(state, tstates) == 4 * (std::size(state_field) - 1));

  void function_body();
  void stop_for(stop_reason why);
  static bool jumps_to_itself(const block& b);
  unsigned count() const;
  void write_block(unsigned k);
  void write_code(const block& b, bool in_place);
  unsigned states_from(unsigned k) const;
  void add_states(unsigned n);
  void take_back_states(unsigned n);
  static unsigned taken_extra(const insn& i);
  void stop();
  void stop_if();
  void go_to(unsigned target);

  // ---- Registers ----
  static local pair_of(unsigned r);
  void get_reg(unsigned r);
  void set_reg(unsigned r);
  static local rp_of(unsigned rp);

  // ---- Operands ----
  void operand8(const insn& i);
  void operand16(const insn& i);

  // ---- Memory ----
  void read_at(local l);
  void check_store(local l);
  void check_word(bool below, bool for_store);
  void both_writable();
  void push_pair(local p);
  void pop_word();
  void sp_up();

  // ---- Flags and the ALU ----
  void szp();
  void inr_dcr(std::int32_t delta);
  void alu_op(unsigned k);
  void condition(unsigned cc);
  void rotate(std::uint8_t op);

  // ---- Control ----
  void push_return(const insn& i);
  void call_to(const insn& i);
  void call_inline(const insn& i);
  void inline_return(const insn& i);
  void ret_inline(const insn& i);
  void ret_if_inline(const insn& i, unsigned cc);
  void jump_to_w();
  void ret();

  // ---- One instruction ----
  void write(const insn& i);
  void write_low(const insn& i, unsigned d, unsigned rp);
  void write_direct(const insn& i);
  void write_high(const insn& i, unsigned cc, unsigned rp);
};

}  // namespace translation
