#include "core/execute.h"

#include "core/alu.h"
#include "core/memory.h"
#include "core/reg.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

namespace {

constexpr std::uint8_t OP_HLT = 0x76;
constexpr unsigned NOP_PAUSE_MS = 10;

// Registers by their 8085 code, so the cases below can be written per code.
#define R_0 b
#define R_1 c
#define R_2 d
#define R_3 e
#define R_4 h
#define R_5 l
#define R_7 a
#define RG(n) R_##n

#define HL static_cast<std::uint16_t>(h << 8 | l)
#define BC static_cast<std::uint16_t>(b << 8 | c)
#define DE static_cast<std::uint16_t>(d << 8 | e)
#define M_AT(addr) mem[(addr) - MEM_BASE]
#define IMM8 p[1]
#define IMM16 static_cast<std::uint16_t>(p[1] | p[2] << 8)

// Stops the run before the current instruction changes anything.
#define CHECK(addr)                     \
  do {                                  \
    if (!in_window(addr)) {             \
      fault = static_cast<std::uint16_t>(addr); \
      goto memory_fault;                \
    }                                   \
  } while (0)
#define CHECK2(first, second) \
  do {                        \
    CHECK(first);             \
    CHECK(second);            \
  } while (0)

// MOV d,s for every source of one destination, and MOV d,M.
#define MOV(dst, src) \
  case 0x40 + 8 * dst + src: RG(dst) = RG(src); pc += 1; break;
#define MOV_ROW(dst)                                               \
  MOV(dst, 0) MOV(dst, 1) MOV(dst, 2) MOV(dst, 3) MOV(dst, 4) MOV(dst, 5) MOV(dst, 7) \
  case 0x46 + 8 * dst: CHECK(HL); RG(dst) = M_AT(HL); pc += 1; break;

// One accumulator group: EXPR combines a with the operand x.
#define ALU_CASE(opc, src, EXPR) \
  case opc: { const std::uint8_t x = RG(src); EXPR; pc += 1; } break;
#define ALU_GROUP(base, imm_opc, EXPR)                                        \
  ALU_CASE(base + 0, 0, EXPR) ALU_CASE(base + 1, 1, EXPR) ALU_CASE(base + 2, 2, EXPR) \
  ALU_CASE(base + 3, 3, EXPR) ALU_CASE(base + 4, 4, EXPR) ALU_CASE(base + 5, 5, EXPR) \
  ALU_CASE(base + 7, 7, EXPR)                                                 \
  case base + 6: { CHECK(HL); const std::uint8_t x = M_AT(HL); EXPR; pc += 1; } break; \
  case imm_opc: { const std::uint8_t x = IMM8; EXPR; pc += 2; } break;

#define INR_DCR(n)                                     \
  case 0x04 + 8 * n: RG(n) = alu::inr(RG(n), f); pc += 1; break; \
  case 0x05 + 8 * n: RG(n) = alu::dcr(RG(n), f); pc += 1; break; \
  case 0x06 + 8 * n: RG(n) = IMM8; pc += 2; break;

// Conditions by their code: NZ Z NC C PO PE P M.
#define COND_0 !(f & alu::FZ)
#define COND_1 (f & alu::FZ)
#define COND_2 !(f & alu::FCY)
#define COND_3 (f & alu::FCY)
#define COND_4 !(f & alu::FP)
#define COND_5 (f & alu::FP)
#define COND_6 !(f & alu::FS)
#define COND_7 (f & alu::FS)
#define COND(n) COND_##n

#define PUSH_WORD(w)                                                       \
  do {                                                                     \
    const std::uint16_t hi_at = sp - 1, lo_at = sp - 2;                    \
    CHECK2(hi_at, lo_at);                                                  \
    M_AT(hi_at) = static_cast<std::uint8_t>((w) >> 8);                     \
    M_AT(lo_at) = static_cast<std::uint8_t>(w);                            \
    sp = lo_at;                                                            \
  } while (0)
#define POP_CHECK CHECK2(sp, static_cast<std::uint16_t>(sp + 1))
#define POP_LO M_AT(sp)
#define POP_HI M_AT(static_cast<std::uint16_t>(sp + 1))

#define RET_TO_POPPED                                                      \
  do {                                                                     \
    POP_CHECK;                                                             \
    pc = static_cast<std::uint16_t>(POP_LO | POP_HI << 8);                 \
    sp += 2;                                                               \
  } while (0)
#define CALL_TO(target)                                                    \
  do {                                                                     \
    const std::uint16_t to = (target), back = pc + 3;                      \
    PUSH_WORD(back);                                                       \
    pc = to;                                                               \
  } while (0)

#define BRANCHES(n)                                                         \
  case 0xC0 + 8 * n: if (COND(n)) RET_TO_POPPED; else pc += 1; break;      \
  case 0xC2 + 8 * n: pc = COND(n) ? IMM16 : static_cast<std::uint16_t>(pc + 3); break; \
  case 0xC4 + 8 * n: if (COND(n)) CALL_TO(IMM16); else pc += 3; break;

// Hooked adds the trace, step and step-limit calls; the plain instance is
// the simulator's run mode, which must stay a tight loop.
template <bool Hooked>
run_result engine(const run_options& o) {
  std::uint8_t a = static_cast<std::uint8_t>(A.get()), b = static_cast<std::uint8_t>(B.get()),
               c = static_cast<std::uint8_t>(C.get()), d = static_cast<std::uint8_t>(D.get()),
               e = static_cast<std::uint8_t>(E.get()), h = static_cast<std::uint8_t>(H.get()),
               l = static_cast<std::uint8_t>(L.get()), f = static_cast<std::uint8_t>(A.getFLAG());
  std::uint16_t pc = PROG_START, sp = STACK_START, fault = 0;
  std::uint64_t count = 0;
  const bool poll_keys = o.poll_keys, nop_pause = o.nop_pause;
  run_end end;

  auto store_back = [&] {
    A < a; B < b; C < c; D < d; E < e; H < h; L < l;
    A.putFLAG(f);
  };

  int opt = NO_KEY;
  if (poll_keys && kbhit()) opt = getch();

  for (;;) {
    if (!in_program(pc)) {
      end = run_end::illegal_jump;
      break;
    }
    const std::uint8_t* const p = &M_AT(pc);
    if (p[0] == OP_HLT) {
      end = run_end::halt;
      break;
    }
    if (poll_keys && kbhit()) opt = getch();
    if constexpr (Hooked) {
      if (count >= o.max_steps) {
        end = run_end::step_limit;
        break;
      }
      if (o.trace || o.step_wait) store_back();
      if (o.trace) o.trace(o.trace_ctx, pc, sp);
      if (o.step_wait) opt = o.step_wait(pc, opt);
    }
    if (opt == KEY_ESC) {
      end = run_end::user_break;
      break;
    }

    switch (p[0]) {
      MOV_ROW(0) MOV_ROW(1) MOV_ROW(2) MOV_ROW(3) MOV_ROW(4) MOV_ROW(5) MOV_ROW(7)
      case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77: {
        const std::uint8_t src[8] = {b, c, d, e, h, l, 0, a};
        CHECK(HL);
        M_AT(HL) = src[p[0] & 7];
        pc += 1;
      } break;
      case 0x36: CHECK(HL); M_AT(HL) = IMM8; pc += 2; break;

      case 0x01: c = p[1]; b = p[2]; pc += 3; break;
      case 0x11: e = p[1]; d = p[2]; pc += 3; break;
      case 0x21: l = p[1]; h = p[2]; pc += 3; break;
      case 0x31: sp = IMM16; pc += 3; break;
      case 0x3A: { const std::uint16_t at = IMM16; CHECK(at); a = M_AT(at); pc += 3; } break;
      case 0x32: { const std::uint16_t at = IMM16; CHECK(at); M_AT(at) = a; pc += 3; } break;
      case 0x2A: {
        const std::uint16_t at = IMM16, at1 = at + 1;
        CHECK2(at, at1);
        l = M_AT(at); h = M_AT(at1); pc += 3;
      } break;
      case 0x22: {
        const std::uint16_t at = IMM16, at1 = at + 1;
        CHECK2(at, at1);
        M_AT(at) = l; M_AT(at1) = h; pc += 3;
      } break;
      case 0x0A: CHECK(BC); a = M_AT(BC); pc += 1; break;
      case 0x1A: CHECK(DE); a = M_AT(DE); pc += 1; break;
      case 0x02: CHECK(BC); M_AT(BC) = a; pc += 1; break;
      case 0x12: CHECK(DE); M_AT(DE) = a; pc += 1; break;
      case 0xEB: { const std::uint8_t th = h, tl = l; h = d; l = e; d = th; e = tl; pc += 1; } break;

      ALU_GROUP(0x80, 0xC6, a = alu::add(a, x, 0, f))
      ALU_GROUP(0x88, 0xCE, a = alu::add(a, x, f & alu::FCY, f))
      ALU_GROUP(0x90, 0xD6, a = alu::sub(a, x, 0, f))
      ALU_GROUP(0x98, 0xDE, a = alu::sub(a, x, f & alu::FCY, f))
      ALU_GROUP(0xA0, 0xE6, a = alu::ana(a, x, f))
      ALU_GROUP(0xA8, 0xEE, a = alu::xra(a, x, f))
      ALU_GROUP(0xB0, 0xF6, a = alu::ora(a, x, f))
      ALU_GROUP(0xB8, 0xFE, alu::sub(a, x, 0, f))

      INR_DCR(0) INR_DCR(1) INR_DCR(2) INR_DCR(3) INR_DCR(4) INR_DCR(5) INR_DCR(7)
      case 0x34: { CHECK(HL); std::uint8_t& m = M_AT(HL); m = alu::inr(m, f); pc += 1; } break;
      case 0x35: { CHECK(HL); std::uint8_t& m = M_AT(HL); m = alu::dcr(m, f); pc += 1; } break;

      case 0x03: if (++c == 0) ++b; pc += 1; break;
      case 0x13: if (++e == 0) ++d; pc += 1; break;
      case 0x23: if (++l == 0) ++h; pc += 1; break;
      case 0x33: ++sp; pc += 1; break;
      case 0x0B: if (c-- == 0) --b; pc += 1; break;
      case 0x1B: if (e-- == 0) --d; pc += 1; break;
      case 0x2B: if (l-- == 0) --h; pc += 1; break;
      case 0x3B: --sp; pc += 1; break;
      case 0x09: { const std::uint16_t r = alu::dad(HL, BC, f); h = r >> 8; l = r & 0xFF; pc += 1; } break;
      case 0x19: { const std::uint16_t r = alu::dad(HL, DE, f); h = r >> 8; l = r & 0xFF; pc += 1; } break;
      case 0x29: { const std::uint16_t r = alu::dad(HL, HL, f); h = r >> 8; l = r & 0xFF; pc += 1; } break;
      case 0x39: { const std::uint16_t r = alu::dad(HL, sp, f); h = r >> 8; l = r & 0xFF; pc += 1; } break;
      case 0x27: a = alu::daa(a, f); pc += 1; break;

      case 0x07: a = alu::rlc(a, f); pc += 1; break;
      case 0x0F: a = alu::rrc(a, f); pc += 1; break;
      case 0x17: a = alu::ral(a, f); pc += 1; break;
      case 0x1F: a = alu::rar(a, f); pc += 1; break;
      case 0x2F: a = ~a; pc += 1; break;
      case 0x3F: f ^= alu::FCY; pc += 1; break;
      case 0x37: f |= alu::FCY; pc += 1; break;

      case 0xC3: pc = IMM16; break;
      case 0xCD: CALL_TO(IMM16); break;
      case 0xC9: RET_TO_POPPED; break;
      case 0xE9: pc = HL; break;
      BRANCHES(0) BRANCHES(1) BRANCHES(2) BRANCHES(3) BRANCHES(4) BRANCHES(5) BRANCHES(6) BRANCHES(7)

      case 0xC5: PUSH_WORD(BC); pc += 1; break;
      case 0xD5: PUSH_WORD(DE); pc += 1; break;
      case 0xE5: PUSH_WORD(HL); pc += 1; break;
      case 0xF5: PUSH_WORD(a << 8 | f); pc += 1; break;
      case 0xC1: POP_CHECK; c = POP_LO; b = POP_HI; sp += 2; pc += 1; break;
      case 0xD1: POP_CHECK; e = POP_LO; d = POP_HI; sp += 2; pc += 1; break;
      case 0xE1: POP_CHECK; l = POP_LO; h = POP_HI; sp += 2; pc += 1; break;
      case 0xF1: POP_CHECK; f = POP_LO & alu::FLAG_MASK; a = POP_HI; sp += 2; pc += 1; break;
      case 0xE3: {
        POP_CHECK;
        const std::uint8_t tl = POP_LO, th = POP_HI;
        POP_LO = l; POP_HI = h; l = tl; h = th; pc += 1;
      } break;
      case 0xF9: sp = HL; pc += 1; break;

      case 0x00: if (nop_pause) delay(NOP_PAUSE_MS); pc += 1; break;
      case 0xDB: case 0xD3: pc += 2; break;
      // EI, DI, RIM, SIM, RST 0-7 and the codes Intel leaves undefined do
      // nothing; HLT is caught by the loop test and never gets here.
      case 0xFB: case 0xF3: case 0x20: case 0x30:
      case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
      case 0x08: case 0x10: case 0x18: case 0x28: case 0x38: case 0xCB: case 0xD9: case 0xDD:
      case 0xED: case 0xFD: case OP_HLT:
        pc += 1;
        break;
    }
    ++count;
    continue;

  memory_fault:
    end = run_end::memory_fault;
    break;
  }

  store_back();
  return run_result{end, pc, sp, count, fault};
}

}  // namespace

run_result run_program(const run_options& o) {
  if (o.trace || o.step_wait || o.max_steps != UINT64_MAX) return engine<true>(o);
  return engine<false>(o);
}
