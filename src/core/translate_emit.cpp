// The emission of each instruction: its opcode's WebAssembly, from the
// pieces of translate_access.cpp, translate_alu.cpp and translate_control.cpp.
#include "core/translate_writer.h"

#include "core/alu.h"
#include "core/opcodes.h"

namespace translation {

void writer::write(const insn& i) {
  const std::uint8_t op = i.op;
  const unsigned d = (op >> 3) & 7, s = op & 7, rp = (op >> 4) & 3;
  if (op >= 0x40 && op < 0x80) {  // MOV d,s (76H, HLT, never gets here)
    if (d == 6) {
      check_store(HL);
      w_.get(X), get_reg(s), w_.store8(window_);
    } else if (s == 6) {
      read_at(HL);
      set_reg(d);
    } else if (d != s) {
      get_reg(s);
      set_reg(d);
    }
    return;
  }
  if (op >= 0x80 && op < 0xC0) {
    if (s == 6)
      read_at(HL);
    else
      get_reg(s);
    return alu_op(d);
  }
  if ((op & 0xC7) == 0xC6) {
    operand8(i);
    return alu_op(d);
  }
  if (op < 0x40) return write_low(i, d, rp);
  return write_high(i, d, rp);
}

// 00H-3FH.
void writer::write_low(const insn& i, unsigned d, unsigned rp) {
  const std::uint8_t op = i.op;
  switch (op & 0x0F) {
    case 0x01:  // LXI
      operand16(i), w_.set(rp_of(rp));
      return;
    case 0x03:  // INX
    case 0x0B:  // DCX
      w_.get(rp_of(rp)), w_.c(1), w_.op(op & 0x08 ? OP_SUB : OP_ADD), w_.c(0xFFFF), w_.op(OP_AND), w_.set(rp_of(rp));
      return;
    case 0x09:  // DAD
      w_.get(HL), w_.get(rp_of(rp)), w_.op(OP_ADD), w_.tee(W), w_.c(0xFFFF), w_.op(OP_AND), w_.set(HL);
      w_.get(F), w_.c(0xFF ^ alu::FCY), w_.op(OP_AND), w_.get(W), w_.c(16), w_.op(OP_SHR_U), w_.op(OP_OR), w_.set(F);
      return;
  }
  switch (op & 0x07) {
    case 0x04:  // INR
    case 0x05:  // DCR
      if (d == 6) {
        check_store(HL);
        w_.get(X), w_.load8(window_);
        inr_dcr(op & 1 ? -1 : 1);
        w_.get(X), w_.get(R), w_.store8(window_);
      } else {
        get_reg(d);
        inr_dcr(op & 1 ? -1 : 1);
        w_.get(R), set_reg(d);
      }
      return;
    case 0x06:  // MVI
      if (d == 6) {
        check_store(HL);
        w_.get(X), operand8(i), w_.store8(window_);
      } else {
        operand8(i), set_reg(d);
      }
      return;
  }
  switch (op) {
    case 0x02:  // STAX B
    case 0x12:  // STAX D
      check_store(op == 0x02 ? BC : DE);
      w_.get(X), w_.get(A), w_.store8(window_);
      return;
    case 0x0A:  // LDAX B
    case 0x1A:  // LDAX D
      read_at(op == 0x0A ? BC : DE);
      w_.set(A);
      return;
    case 0x07:  // RLC
    case 0x0F:  // RRC
    case 0x17:  // RAL
    case 0x1F:  // RAR
      return rotate(op);
    case 0x27:  // DAA
      w_.get(A), w_.get(F), w_.c(alu::FCY), w_.op(OP_AND), w_.c(8), w_.op(OP_SHL), w_.op(OP_OR);
      w_.get(F), w_.c(alu::FAC), w_.op(OP_AND), w_.c(5), w_.op(OP_SHL), w_.op(OP_OR);
      w_.c(1), w_.op(OP_SHL), w_.load16(address_of(alu::daa_table.data())), w_.tee(W), w_.c(0xFF), w_.op(OP_AND),
          w_.set(A);
      w_.get(W), w_.c(8), w_.op(OP_SHR_U), w_.set(F);
      return;
    case 0x2F:  // CMA
      w_.get(A), w_.c(0xFF), w_.op(OP_XOR), w_.set(A);
      return;
    case 0x37:  // STC
    case 0x3F:  // CMC
      w_.get(F), w_.c(alu::FCY), w_.op(op == 0x37 ? OP_OR : OP_XOR), w_.set(F);
      return;
    case 0x22:  // SHLD
    case 0x2A:  // LHLD
    case 0x32:  // STA
    case 0x3A:  // LDA
      return write_direct(i);
    default:  // NOP without its pause, RIM, SIM, the undefined codes
      return;
  }
}

// SHLD, LHLD, STA and LDA: their addresses are known now, and so whether
// the interpreter must take them.
void writer::write_direct(const insn& i) {
  const unsigned at = i.word(), at1 = (at + 1) & 0xFFFF;
  const bool word = i.op == 0x22 || i.op == 0x2A, stores = OPCODES[i.op].writes_memory;
  const bool fine = stores ? writable[at] && (!word || writable[at1]) : in_window(at) && (!word || in_window(at1));
  if (!fine) return stop();
  switch (i.op) {
    case 0x22:  // at + 1 is at1 here: FFFFH's next byte is never fine
      w_.c(static_cast<std::int32_t>(at)), w_.get(HL), w_.store_word(window_);
      return;
    case 0x2A: w_.c(static_cast<std::int32_t>(at)), w_.load_word(window_), w_.set(HL); return;
    case 0x32: w_.c(static_cast<std::int32_t>(at)), w_.get(A), w_.store8(window_); return;
    default: w_.c(static_cast<std::int32_t>(at)), w_.load8(window_), w_.set(A); return;
  }
}

// C0H-FFH, the immediate ALU forms apart.
void writer::write_high(const insn& i, unsigned cc, unsigned rp) {
  const std::uint8_t op = i.op;
  switch (i.k) {
    case kind::jump: return go_to(i.word());
    case kind::jump_if:
      condition(cc);
      w_.open(OP_IF);
      go_to(i.word());
      w_.end();
      return take_back_states(taken_extra(i));
    case kind::call: return call_to(i);
    case kind::call_inline: return call_inline(i);
    case kind::ret_inline: return ret_inline(i);
    case kind::ret_if_inline: return ret_if_inline(i, cc);
    case kind::call_if:
      condition(cc);
      w_.open(OP_IF);
      call_to(i);
      w_.end();
      return take_back_states(taken_extra(i));
    case kind::ret: return ret();
    case kind::ret_if:
      condition(cc);
      w_.open(OP_IF);
      ret();
      w_.end();
      return take_back_states(taken_extra(i));
    case kind::pchl:
      w_.get(HL);
      jump_to_w();
      w_.get(W), w_.set(PC), w_.br(top_);
      return;
    default: break;
  }
  if ((op & 0xCF) == 0xC1) {  // POP
    pop_word();
    if (rp == 3) {
      w_.tee(W), w_.c(alu::FLAG_MASK), w_.op(OP_AND), w_.set(F);
      w_.get(W), w_.c(8), w_.op(OP_SHR_U), w_.set(A);
    } else {
      w_.set(rp_of(rp));
    }
    return sp_up();
  }
  if ((op & 0xCF) == 0xC5) {  // PUSH
    if (rp != 3) return push_pair(rp_of(rp));
    w_.get(A), w_.c(8), w_.op(OP_SHL), w_.get(F), w_.op(OP_OR), w_.set(V);
    return push_pair(V);
  }
  switch (op) {
    case 0xE3:  // XTHL
      w_.get(SP), w_.tee(X), both_writable();
      stop_if();
      w_.get(X), w_.load_word(window_), w_.set(W);
      w_.get(X), w_.get(HL), w_.store_word(window_);
      w_.get(W), w_.set(HL);
      return;
    case 0xEB:  // XCHG
      w_.get(HL), w_.get(DE), w_.set(HL), w_.set(DE);
      return;
    case 0xF9:  // SPHL
      w_.get(HL), w_.set(SP);
      return;
    default:  // RST, IN, OUT, DI, EI and the undefined codes step over
      return;
  }
}

}  // namespace translation
