#include "labbench/reasons.h"

#include <cstdarg>
#include <cstdio>
#include <initializer_list>

#include "core/alu.h"
#include "core/opcodes.h"
#include "sheets/mnemonics.h"

namespace {

constexpr const char* FLAG_NAME[FLAG_COUNT] = {"S", "Z", "AC", "P", "CY"};
constexpr std::uint8_t FLAG_BIT[FLAG_COUNT] = {alu::FS, alu::FZ, alu::FAC, alu::FP, alu::FCY};

// The value of the register with this 3-bit code before the instruction.
std::uint8_t source(const instruction_state& i, int code) {
  const machine_state& s = i.before;
  const std::uint8_t values[8] = {s.b, s.c, s.d, s.e, s.h, s.l, i.m, s.a};
  return values[code & 7];
}

int ones(std::uint8_t v) {
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

enum kinds {
  ADD,
  SUB,
  LOGIC_AND,
  LOGIC_OTHER,
  INR,
  DCR,
  DAA,
  ROTATE_LEFT,
  ROTATE_RIGHT,
  SET_CY,
  COMPLEMENT_CY,
  DAD,
  POP_PSW,
  NONE
};

kinds kind_of(std::uint8_t op) {
  switch (OPCODES[op].rule) {
    case F_ADD: return ADD;
    case F_SUB: return SUB;
    case F_AND: return LOGIC_AND;
    case F_LOGIC: return LOGIC_OTHER;
    case F_INR: return INR;
    case F_DCR: return DCR;
    case F_DAA: return DAA;
    case F_RL: return ROTATE_LEFT;
    case F_RR: return ROTATE_RIGHT;
    case F_STC: return SET_CY;
    case F_CMC: return COMPLEMENT_CY;
    case F_DAD: return DAD;
    case F_PSW: return POP_PSW;
    case F_NONE: return NONE;
  }
  return NONE;
}

// The second operand of an 8-bit arithmetic or logic instruction.
std::uint8_t operand_of(const instruction_state& i) { return (i.op & 0xC0) == 0x80 ? source(i, i.op) : i.low; }
// Whether it takes the carry in: ADC, ACI, SBB, SBI.
bool with_carry(std::uint8_t op) { return ((op >> 3) & 7) == 1 || ((op >> 3) & 7) == 3; }

struct writer {
  flag_reasons& out;
  std::uint8_t flags;
  void line(int flag, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

void writer::line(int flag, const char* format, ...) {
  char why[40];
  va_list args;
  va_start(args, format);
  std::vsnprintf(why, sizeof why, format, args);
  va_end(args);
  std::snprintf(out.lines[flag], sizeof out.lines[flag], "%s = %d: %s", FLAG_NAME[flag],
                (flags & FLAG_BIT[flag]) ? 1 : 0, why);
}

// S, Z and P follow from the result alone.
void result_lines(writer& w, std::uint8_t r) {
  w.line(FLAG_S, "bit 7 of the result %02XH is %d", r, r >> 7);
  if (r == 0)
    w.line(FLAG_Z, "the result is 00H");
  else
    w.line(FLAG_Z, "the result %02XH is not zero", r);
  const int n = ones(r);
  w.line(FLAG_P, "%02XH has %d one bit%s, %s", r, n, n == 1 ? "" : "s", n % 2 ? "odd" : "even");
}

// DAA adjusts a digit when it is over 9 or when its flag was already set.
void digit_line(writer& w, int flag, const char* which, int digit, const char* name, bool was_set, const char* adjust) {
  if (digit > 9)
    w.line(flag, "%s digit %XH > 9, so +%s", which, digit, adjust);
  else if (was_set)
    w.line(flag, "%s digit %XH, %s was 1: +%s", which, digit, name, adjust);
  else
    w.line(flag, "%s digit %XH <= 9, %s was 0: no +%s", which, digit, name, adjust);
}

void kept_lines(writer& w, const char* mnemonic, std::initializer_list<int> flags) {
  for (int f : flags) w.line(f, "%s leaves it as it was", mnemonic);
}

}  // namespace

bool sets_flags(std::uint8_t op) { return kind_of(op) != NONE; }

flag_reasons explain(const instruction_state& i, std::uint8_t flags) {
  flag_reasons out{};
  const instr_text text = instruction_text(i.op, i.low, i.high);
  std::snprintf(out.heading, sizeof out.heading, "Flags as %s%s%s at %04XH left them", text.mnemonic,
                text.operand[0] ? " " : "", text.operand, static_cast<unsigned>(i.before.pc));
  writer w{out, flags};
  const std::uint8_t a = i.before.a;
  const bool cin = with_carry(i.op) && (i.before.f & alu::FCY);
  const char* plus_carry = cin ? " + 1" : "";
  const char* minus_carry = cin ? " - 1" : "";
  switch (kind_of(i.op)) {
    case ADD: {
      const std::uint8_t x = operand_of(i);
      result_lines(w, static_cast<std::uint8_t>(a + x + cin));
      const bool cy = flags & alu::FCY, ac = flags & alu::FAC;
      w.line(FLAG_CY, "%02XH + %02XH%s %s", a, x, plus_carry, cy ? "carried out of bit 7" : "stayed in 8 bits");
      w.line(FLAG_AC, "%XH + %XH%s %s", a & 15, x & 15, plus_carry,
             ac ? "carried out of bit 3" : "did not carry out of bit 3");
      break;
    }
    case SUB: {
      const std::uint8_t x = operand_of(i);
      result_lines(w, static_cast<std::uint8_t>(a - x - cin));
      const bool cy = flags & alu::FCY, ac = flags & alu::FAC;
      w.line(FLAG_CY, "%02XH - %02XH%s %s", a, x, minus_carry, cy ? "borrowed" : "needed no borrow");
      w.line(FLAG_AC, "%XH - %XH%s %s", a & 15, x & 15, minus_carry,
             ac ? "borrowed from bit 4" : "needed no borrow from bit 4");
      break;
    }
    case LOGIC_AND:
      result_lines(w, static_cast<std::uint8_t>(a & operand_of(i)));
      w.line(FLAG_CY, "%s always clears it", text.mnemonic);
      w.line(FLAG_AC, "%s always sets it", text.mnemonic);
      break;
    case LOGIC_OTHER: {
      const std::uint8_t x = operand_of(i);
      const bool exclusive = ((i.op >> 3) & 7) == 5;
      result_lines(w, static_cast<std::uint8_t>(exclusive ? a ^ x : a | x));
      w.line(FLAG_CY, "%s always clears it", text.mnemonic);
      w.line(FLAG_AC, "%s always clears it", text.mnemonic);
      break;
    }
    case INR:
    case DCR: {
      const bool up = kind_of(i.op) == INR;
      const std::uint8_t v = source(i, i.op >> 3);
      result_lines(w, static_cast<std::uint8_t>(up ? v + 1 : v - 1));
      const bool ac = flags & alu::FAC;
      if (up)
        w.line(FLAG_AC, "%XH + 1 %s", v & 15, ac ? "carried out of bit 3" : "did not carry out of bit 3");
      else
        w.line(FLAG_AC, "%XH - 1 %s", v & 15, ac ? "borrowed from bit 4" : "needed no borrow from bit 4");
      kept_lines(w, text.mnemonic, {FLAG_CY});
      break;
    }
    case DAA: {
      std::uint8_t f = i.before.f;
      result_lines(w, alu::daa(a, f));
      const int low = a & 15, high = a >> 4;
      const bool ac_in = i.before.f & alu::FAC, cy_in = i.before.f & alu::FCY;
      digit_line(w, FLAG_AC, "low", low, "AC", ac_in, "06H");
      const int high_seen = high + (low > 9 || ac_in ? (low + 6) >> 4 : 0);
      digit_line(w, FLAG_CY, "high", high_seen, "CY", cy_in, "60H");
      break;
    }
    case ROTATE_LEFT:
    case ROTATE_RIGHT: {
      const bool left = kind_of(i.op) == ROTATE_LEFT;
      w.line(FLAG_CY, "bit %d of %02XH went into CY", left ? 7 : 0, a);
      kept_lines(w, text.mnemonic, {FLAG_S, FLAG_Z, FLAG_AC, FLAG_P});
      break;
    }
    case SET_CY:
      w.line(FLAG_CY, "STC sets it");
      kept_lines(w, text.mnemonic, {FLAG_S, FLAG_Z, FLAG_AC, FLAG_P});
      break;
    case COMPLEMENT_CY:
      w.line(FLAG_CY, "CMC turned %d into %d", i.before.f & alu::FCY, (flags & alu::FCY) ? 1 : 0);
      kept_lines(w, text.mnemonic, {FLAG_S, FLAG_Z, FLAG_AC, FLAG_P});
      break;
    case DAD: {
      const machine_state& s = i.before;
      const unsigned pairs[4] = {s.b * 256u + s.c, s.d * 256u + s.e, s.h * 256u + s.l, s.sp};
      const unsigned hl = s.h * 256u + s.l, x = pairs[(i.op >> 4) & 3];
      w.line(FLAG_CY, "%04XH + %04XH %s", hl, x, (flags & alu::FCY) ? "carried out of bit 15" : "stayed in 16 bits");
      kept_lines(w, text.mnemonic, {FLAG_S, FLAG_Z, FLAG_AC, FLAG_P});
      break;
    }
    case POP_PSW:
      for (int f = 0; f < FLAG_COUNT; ++f)
        w.line(f, "from the byte %02XH at %04XH", i.stacked, static_cast<unsigned>(i.before.sp));
      break;
    case NONE: return values_only(flags, "Flags");
  }
  return out;
}

flag_reasons values_only(std::uint8_t flags, const char* heading) {
  flag_reasons out{};
  std::snprintf(out.heading, sizeof out.heading, "%s", heading);
  for (int f = 0; f < FLAG_COUNT; ++f)
    std::snprintf(out.lines[f], sizeof out.lines[f], "%s = %d", FLAG_NAME[f], (flags & FLAG_BIT[f]) ? 1 : 0);
  return out;
}
