// The emission of the ALU's results and flags, with alu.h's rules written
// again as WebAssembly or made into tables the code reads.
#include "core/translate_writer.h"

#include "core/alu.h"

namespace translation {

namespace {

// INR's (up) or DCR's flags but CY, by the result, from alu's own rules.
std::array<std::uint8_t, 256> make_step_flags(bool up) {
  std::array<std::uint8_t, 256> t{};
  for (unsigned r = 0; r < t.size(); ++r) {
    std::uint8_t f = 0;
    if (up)
      alu::inr(static_cast<std::uint8_t>(r - 1), f);
    else
      alu::dcr(static_cast<std::uint8_t>(r + 1), f);
    t[r] = f;
  }
  return t;
}
const std::array<std::uint8_t, 256> inr_flags = make_step_flags(true), dcr_flags = make_step_flags(false);

}  // namespace

void writer::szp() { w_.load8(szp_); }

// R := the byte on the stack plus delta, flags as INR or DCR.
void writer::inr_dcr(std::int32_t delta) {
  w_.c(delta), w_.op(OP_ADD), w_.c(0xFF), w_.op(OP_AND), w_.set(R);
  w_.get(F), w_.c(alu::FCY), w_.op(OP_AND), w_.get(R);
  w_.load8(address_of(delta > 0 ? inr_flags.data() : dcr_flags.data())), w_.op(OP_OR), w_.set(F);
}

// ADD ADC SUB SBB ANA XRA ORA CMP on A and the byte on the stack.
void writer::alu_op(unsigned k) {
  w_.set(V);
  if (k >= 4 && k <= 6) {
    static constexpr std::uint8_t logic[] = {OP_AND, OP_XOR, OP_OR};
    w_.get(A), w_.get(V), w_.op(logic[k - 4]), w_.tee(A), szp();
    if (k == 4) w_.c(alu::FAC), w_.op(OP_OR);
    w_.set(F);
    return;
  }
  const bool adds = k < 2, carry_in = k == 1 || k == 3;
  const std::uint8_t o = adds ? OP_ADD : OP_SUB;
  w_.get(A), w_.get(V), w_.op(o);
  if (carry_in) w_.get(F), w_.c(alu::FCY), w_.op(OP_AND), w_.op(o);
  w_.tee(W), w_.c(0xFF), w_.op(OP_AND), w_.tee(R), szp();
  w_.get(A), w_.get(V), w_.op(OP_XOR), w_.get(R), w_.op(OP_XOR), w_.c(alu::FAC), w_.op(OP_AND), w_.op(OP_OR);
  w_.get(W), w_.c(8), w_.op(OP_SHR_U), w_.c(1), w_.op(OP_AND), w_.op(OP_OR), w_.set(F);
  if (k != 7) w_.get(R), w_.set(A);
}

// The condition NZ Z NC C PO PE P M by its code, as 0 or not.
void writer::condition(unsigned cc) {
  static constexpr std::uint8_t bit[] = {alu::FZ, alu::FCY, alu::FP, alu::FS};
  w_.get(F), w_.c(bit[cc / 2]), w_.op(OP_AND);
  if (cc % 2 == 0) w_.op(OP_EQZ);
}

// A rotation: CY := the bit leaving A (taken before A changes).
void writer::rotate(std::uint8_t op) {
  const bool left = op == 0x07 || op == 0x17, through_carry = op == 0x17 || op == 0x1F;
  w_.get(F), w_.c(alu::FCY), w_.op(OP_AND), w_.set(W);  // the old CY
  w_.get(F), w_.c(0xFF ^ alu::FCY), w_.op(OP_AND), w_.get(A);
  if (left)
    w_.c(7), w_.op(OP_SHR_U);
  else
    w_.c(1), w_.op(OP_AND);
  w_.op(OP_OR), w_.set(F);
  // The bit entering A: the old CY, or the bit that left.
  if (through_carry)
    w_.get(W);
  else
    w_.get(F), w_.c(alu::FCY), w_.op(OP_AND);
  if (left)
    w_.get(A), w_.c(1), w_.op(OP_SHL), w_.op(OP_OR), w_.c(0xFF), w_.op(OP_AND), w_.set(A);
  else
    w_.c(7), w_.op(OP_SHL), w_.get(A), w_.c(1), w_.op(OP_SHR_U), w_.op(OP_OR), w_.set(A);
}

}  // namespace translation
