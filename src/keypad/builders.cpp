/*
 * Turns a click on an instruction button into finished Coding Sheet entries. A builder writes the
 * mnemonic, waits for its operand clicks through getclickedvalue, and adds register, pair,
 * condition or RST codes, shifted into their fields, to the family's base opcode. Bytes go to
 * sheet1 after the last click, so ESC at a wait leaves just pending text for cancelled() to drop.
 * The builders share that pending entry and the keypads' enabled state, which must be at rest
 * again on return.
 */
#include "keypad/builders.h"

#include "core/opcodes.h"
#include "keypad/keypad.h"
#include "platform/graphics.h"
#include "sheets/codesheet.h"
#include "ui/MOUSE.h"

namespace {

// The button's family in the instruction table, which names families by
// the keypad's captions. Its base is the opcode with every operand code 0,
// and its form tells the builders what to ask for.
const instruction_family& family(int id) { return *family_named(instruction[id]); }
int base(int id) { return family(id).base; }
bool has_form(int id, operand_form f) { return family(id).form == f; }

void text(const char* s) {
  for (const char* p = s; *p; ++p) sheet1.addoperand(p);
}

void resting_state() { enable_grp(GROUP_INSTRUCTIONS); }

// ESC during an operand wait: the entry goes and the keypads are at rest,
// as before the instruction button was clicked.
void cancelled() {
  sheet1.drop_pending();
  // Whichever wait was cancelled, all four operand keypads are disabled whole, which also covers
  // the part groups 22, 33 and 44.
  for (int group : {GROUP_REGISTERS, GROUP_PAIRS, GROUP_DIGITS, GROUP_CONDITIONS}) disable_grp(group);
  resting_state();
}

// Two digit clicks, appended as they come; their byte, or NO_BYTE when the
// wait was cancelled.
constexpr int NO_BYTE = -1;
// The first click is the high digit: 3 then A gives IDs 303 and 310, so 16 * 3 + 10 = 58, or 3AH.
// The digits stay enabled for a second byte; the caller disables them.
int byte_digits() {
  const int h = getclickedvalue(GROUP_DIGITS);
  if (h == CANCELLED) return NO_BYTE;
  sheet1.addoperand(number[h - DIGIT_ID]);
  const int l = getclickedvalue(GROUP_DIGITS);
  if (l == CANCELLED) return NO_BYTE;
  sheet1.addoperand(number[l - DIGIT_ID]);
  return 16 * (h - DIGIT_ID) + (l - DIGIT_ID);
}

// The blank mnemonic marks a byte that belongs to the instruction before it; the bench's program
// list skips such entries.
void continuation(int byte) {
  sheet1.addmnemo(" ");
  sheet1.add(static_cast<unsigned char>(byte));
}

}  // namespace

int getclickedvalue(int gr_id) {
  enable_grp(gr_id);
  const std::span<button> keys = group_array(gr_id);
  // k indexes the keypad's whole array, so a button enabled outside the group can be clicked too.
  // The group is left enabled for the caller to disable.
  const int k = wait_click(keys);
  return k == CLICK_CANCELLED ? CANCELLED : keys[k].ID;
}

void ins(int id) {
  disable_grp(GROUP_INSTRUCTIONS);
  const unsigned char code = base(id);
  resting_state();
  sheet1.addmnemo(instruction[id]);
  sheet1.add(code);
}

void insR(int id) {
  disable_grp(GROUP_INSTRUCTIONS);
  sheet1.addmnemo(instruction[id]);
  const int r = getclickedvalue(GROUP_REGISTERS);
  if (r == CANCELLED) return cancelled();
  // INR C has the register in the destination field, 04H + (1 << 3) = 0CH; ADD C has it in the
  // source field, 80H + 1 = 81H.
  const int shift = has_form(id, operand_form::reg_dest) ? DEST_SHIFT : SOURCE_SHIFT;
  const int code = base(id) + ((r - REGISTER_ID) << shift);
  disable_grp(GROUP_REGISTERS);
  resting_state();
  sheet1.addoperand(register_caption(r));
  sheet1.add(static_cast<unsigned char>(code));
}

void insRR(int id) {
  disable_grp(GROUP_INSTRUCTIONS);
  sheet1.addmnemo(instruction[id]);
  const int d = getclickedvalue(GROUP_REGISTERS);
  if (d == CANCELLED) return cancelled();
  sheet1.addoperand(register_caption(d));
  sheet1.addoperand(",");
  // MOV M,M would be HLT's code.
  if (d == REG_M_ID) regbut[REG_M].disable_button(LIGHTGRAY);
  // This group enables A to L and leaves M as it is: still enabled from the first wait, unless M
  // was the destination.
  const int s = getclickedvalue(GROUP_REGISTERS_NOT_M);
  if (s == CANCELLED) return cancelled();
  sheet1.addoperand(register_caption(s));
  resting_state();
  // MOV A,B: 40H + (7 << 3) + 0 = 78H.
  const int code = base(id) + ((d - REGISTER_ID) << DEST_SHIFT) + (s - REGISTER_ID);
  disable_grp(GROUP_REGISTERS);
  sheet1.add(static_cast<unsigned char>(code));
}

void insRP(int id) {
  disable_grp(GROUP_INSTRUCTIONS);
  sheet1.addmnemo(instruction[id]);
  // Pair code 3 is SP for the 16-bit arithmetic and PSW for the stack.
  const bool stack = has_form(id, operand_form::pair_psw);
  // SP and PSW share ID 203, so just the one that suits the instruction is enabled, and after the
  // click `stack`, not the ID, tells them apart. H is enabled separately because group 33 covers B
  // and D alone.
  regpairbut[stack ? PAIR_PSW : PAIR_SP].enable_button(LIGHTGRAY);
  regpairbut[PAIR_H].enable_button(LIGHTGRAY);
  const int p = getclickedvalue(GROUP_PAIRS_BD);
  if (p == CANCELLED) return cancelled();
  if (p == PAIR_SP_PSW_ID)
    text(stack ? "PSW" : "SP");
  else
    sheet1.addoperand(regpair[p - PAIR_ID]);
  // PUSH H: C5H + (2 << 4) = E5H.
  const int code = base(id) + ((p - PAIR_ID) << PAIR_SHIFT);
  disable_grp(GROUP_PAIRS);
  resting_state();
  sheet1.add(static_cast<unsigned char>(code));
}

void insD8(int id) {
  disable_grp(GROUP_INSTRUCTIONS);
  sheet1.addmnemo(instruction[id]);
  int code = base(id);
  if (has_form(id, operand_form::reg_byte)) {
    const int r = getclickedvalue(GROUP_REGISTERS);
    if (r == CANCELLED) return cancelled();
    code += (r - REGISTER_ID) << DEST_SHIFT;
    sheet1.addoperand(register_caption(r));
    sheet1.addoperand(",");
    disable_grp(GROUP_REGISTERS);
  }
  const int value = byte_digits();
  if (value == NO_BYTE) return cancelled();
  sheet1.addoperand("H");
  disable_grp(GROUP_DIGITS);
  resting_state();
  // The opcode goes in before its value, and neither until both digits are clicked. MVI C,3AH
  // gives 06H + (1 << 3) = 0EH, then 3AH.
  sheet1.add(static_cast<unsigned char>(code));
  continuation(value);
}

void insA16(int id) {
  const bool conditional = has_form(id, operand_form::condition_word);
  // "J" or "C" alone until the condition is clicked.
  const char first_letter[2] = {instruction[id][0], '\0'};
  sheet1.addmnemo(conditional ? first_letter : instruction[id]);
  disable_grp(GROUP_INSTRUCTIONS);
  int code = base(id);
  if (conditional) {
    const int c_id = getclickedvalue(GROUP_CONDITIONS);
    if (c_id == CANCELLED) return cancelled();
    const int c = c_id - CONDITION_ID;
    code += c << CONDITION_SHIFT;
    disable_grp(GROUP_CONDITIONS);
    // A one-letter condition brings its own terminator as the second character, so Z gives "JZ".
    char mnemo[MNEMONIC_CHARS + 1] = {first_letter[0], CONDITION_NAME[c][0], CONDITION_NAME[c][1], '\0'};
    sheet1.addmnemo2(mnemo);
  }
  bool closing_h = true;
  if (has_form(id, operand_form::pair_word)) {
    const int p = getclickedvalue(GROUP_PAIRS);
    if (p == CANCELLED) return cancelled();
    text(regpair[p - PAIR_ID]);
    sheet1.addoperand(",");
    code += (p - PAIR_ID) << PAIR_SHIFT;
    disable_grp(GROUP_PAIRS);
    // S, P, the comma and four digits already fill the operand.
    closing_h = p != PAIR_SP_PSW_ID;
  }
  const int high = byte_digits();
  if (high == NO_BYTE) return cancelled();
  const int low = byte_digits();
  if (low == NO_BYTE) return cancelled();
  if (closing_h) sheet1.addoperand("H");
  sheet1.add(static_cast<unsigned char>(code));
  // The high byte is clicked first but the low byte is stored first, as the 8085 reads words: JMP
  // 2050H becomes C3H, 50H, 20H.
  continuation(low);
  continuation(high);
  disable_grp(GROUP_DIGITS);
  resting_state();
}

void insmsc(int id) {
  disable_grp(GROUP_INSTRUCTIONS);
  sheet1.addmnemo(has_form(id, operand_form::condition) ? "R" : instruction[id]);
  int code = base(id);
  if (has_form(id, operand_form::pair_bd)) {
    const int p_id = getclickedvalue(GROUP_PAIRS_BD);
    if (p_id == CANCELLED) return cancelled();
    const int p = p_id - PAIR_ID;
    disable_grp(GROUP_PAIRS);
    code += p << PAIR_SHIFT;
    sheet1.addoperand(regpair[p]);
  } else if (has_form(id, operand_form::condition)) {
    const int c_id = getclickedvalue(GROUP_CONDITIONS);
    if (c_id == CANCELLED) return cancelled();
    const int c = c_id - CONDITION_ID;
    code += c << CONDITION_SHIFT;
    disable_grp(GROUP_CONDITIONS);
    const char mnemo[MNEMONIC_CHARS + 1] = {'R', CONDITION_NAME[c][0], CONDITION_NAME[c][1], '\0'};
    sheet1.addmnemo2(mnemo);
  } else {
    // The remaining form is RST, whose number has a three-bit field, hence the digits 0 to 7. RST
    // 5 is C7H + (5 << 3) = EFH.
    const int n_id = getclickedvalue(GROUP_DIGITS_0_7);
    if (n_id == CANCELLED) return cancelled();
    const int n = n_id - DIGIT_ID;
    code += n << RST_SHIFT;
    sheet1.addoperand(number[n]);
    disable_grp(GROUP_DIGITS);
  }
  resting_state();
  sheet1.add(static_cast<unsigned char>(code));
}

// The base opcode is enough because register, pair and condition codes do not change an
// instruction's length. The index must be below INSTRUCTION_COUNT, as Undo is no instruction.
int instruction_bytes(int index) { return instruction_length(static_cast<std::uint8_t>(base(index))); }

// Which builder serves each button.
void (*const instruction_builders[INSTRUCTION_COUNT])(int index) = {
    insRR,  insD8,  insA16, insA16, insA16, insA16, insmsc, insmsc, insA16, ins,    // MOV .. XCHG
    ins,    ins,    insR,   insD8,  insR,   insD8,  insR,   insD8,  insR,   insD8,  // HLT .. SBI
    insR,   insR,   insRP,  insRP,  insRP,  ins,    insR,   insD8,  insR,   insD8,  // INR .. XRI
    insR,   insD8,  ins,    ins,    ins,    ins,    insR,   insD8,  ins,    ins,    // ORA .. STC
    insA16, insA16, insA16, insA16, ins,    insmsc, insmsc, ins,    insRP,  insRP,  // JMP .. POP
    ins,    ins,    insD8,  insD8,  ins,    ins,    ins,    ins,    ins,            // XTHL .. CMA
};
