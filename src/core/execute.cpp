// The interpreter: one function template, engine<Hooked, Poll>, that
// threads from handler to handler with computed gotos. run_program (in
// run.cpp) calls it stretch by stretch, through core/engine.h.
//
// Labels, in the order they appear:
//   op_0x00 .. op_0xFF  one handler an opcode (OP(hex) writes the label);
//                       table[] holds their addresses for the dispatch.
//   look        the countdown ran out: start the next one (or end at the
//               step limit), store the registers back and return to
//               run_program, which looks at the host's events (or takes a
//               NOP's pause) before it enters the engine again.
//   escaped     ESC was read before the first instruction.
//   key         a code is waiting: read it; ESC stops, anything else is kept.
//   hooks       trace and step calls before an instruction (Hooked only).
//   dispatch    WebAssembly only: the switch on the opcode that stands in
//               for table[] there.
//   limit, halted, ran_off, jumped_off, memory_fault, user_break, done
//               the ends of a run. Each stores the registers back:
//               jumped_off (which ran_off falls into) itself, the rest at done.
//
// Where the control macros go:
//   DISPATCH    to hooks when Hooked, else straight to the handler of the
//               opcode at pc.
//   NEXT        to look when the countdown reaches 0, else DISPATCH.
//   STEP(n)     pc += n; to ran_off past 2FFFH, else NEXT.
//   JUMP(t)     to jumped_off when t is outside 2000H-2FFFH, else pc = t, NEXT.
//   CALL, RET   PUSH or POP_CHECK, then JUMP.
//   CHECK(a), CHECK2, PUSH, POP_CHECK
//               to memory_fault, before anything has changed, when an
//               address lies outside 2000H-3FFFH.
//   LOOK_NEXT   jumps nowhere: makes the next NEXT go to look (a NOP does,
//               so that its pause is taken between two stretches).
//
// The key-poll countdown. At every point,
//   slow.counted + (slow.interval - countdown)
// is the number of instructions carried out (DONE_SO_FAR), and countdown is
// at least 1 whenever a handler is entered. look adds the finished interval
// to slow.counted and starts the next one, LOOK_INTERVAL long or shorter to
// stop exactly at max_steps. LOOK_NEXT shortens the current interval by as
// much as it takes off countdown, so the sum stays true. Key codes enter the
// buffer only at the event poll after look, during a NOP's delay or by
// getch, and each of those is followed by a test of codes_waiting before the
// next instruction (on entering the engine, or in key): that is what makes
// one test per countdown worth a kbhit() before every instruction.
//
// The clock states. The countdown shares its host register with the
// stretch's states,
//   tally = (countdown - 1) << COUNT_SHIFT | states   (modulo 2^64),
// so that NEXT counts the instruction, adds its states (HERE, which OP
// gives each handler) and tests for the countdown's end in one add and one
// branch on its carry: the add borrows exactly when countdown was 1. A
// register of their own for the states would cost an add an instruction
// and push a register pair into memory. A taken conditional jump, call or
// return adds its extra once its checks have passed, so a memory fault has
// nothing to take back; the ways out of the window count the instruction
// that left; halted adds HLT's states; look moves the stretch's states to
// slow.tstates.
#include <bit>
#include <cstddef>
#include <cstring>

#include "core/alu.h"
#include "core/engine.h"
#include "core/machine.h"
#include "core/opcodes.h"
#include "platform/keyboard.h"

namespace interpreter {
namespace {

// Clock states from the instruction table, as constants in each handler.
template <std::uint8_t op>
constexpr unsigned STATES = OPCODES[op].t;
// What a conditional jump, call or return adds when its condition holds.
constexpr unsigned taken_extra(const char* family) { return family_named(family)->t_taken - family_named(family)->t; }
constexpr unsigned JUMP_TAKEN = taken_extra("Jc"), CALL_TAKEN = taken_extra("Cc"), RET_TAKEN = taken_extra("Rc");
constexpr std::size_t LAST = PROG_END - MEM_BASE;  // the program counter's last offset

constexpr unsigned COUNT_SHIFT = 24;
constexpr std::uint64_t ONE_COUNT = std::uint64_t{1} << COUNT_SHIFT, STATES_PART = ONE_COUNT - 1;
constexpr unsigned most_states() {
  unsigned most = 0;
  for (const opcode_info& i : OPCODES) most = i.t_taken > most ? i.t_taken : most;
  return most;
}

static_assert(std::endian::native == std::endian::little, "an operand word is read as the host's word");
inline std::uint16_t word_at(const std::uint8_t* p) {
  std::uint16_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

static_assert(std::uint64_t{LOOK_INTERVAL} * most_states() + OPCODES[OP_HLT].t < ONE_COUNT,
              "a stretch's states fit below the countdown");

// Registers by their 8085 code. The pairs are kept as 16-bit words: fewer
// host registers, and pair arithmetic and HL addressing cost nothing.
#define GET_0 static_cast<std::uint8_t>(bc >> 8)
#define GET_1 static_cast<std::uint8_t>(bc)
#define GET_2 static_cast<std::uint8_t>(de >> 8)
#define GET_3 static_cast<std::uint8_t>(de)
#define GET_4 static_cast<std::uint8_t>(hl >> 8)
#define GET_5 static_cast<std::uint8_t>(hl)
#define GET_7 a
#define SET_HI(pair, v) pair = static_cast<std::uint16_t>((pair & 0x00FF) | (v) << 8)
#define SET_LO(pair, v) pair = static_cast<std::uint16_t>((pair & 0xFF00) | (v))
#define SET_0(v) SET_HI(bc, v)
#define SET_1(v) SET_LO(bc, v)
#define SET_2(v) SET_HI(de, v)
#define SET_3(v) SET_LO(de, v)
#define SET_4(v) SET_HI(hl, v)
#define SET_5(v) SET_LO(hl, v)
#define SET_7(v) a = (v)
#define GET(n) GET_##n
#define SET(n, v) SET_##n(v)

#define M_AT(addr) mem[(addr)-MEM_BASE]
#define OPCODE mem[pc]
#define IMM8 mem[pc + 1]
// One 16-bit load: through the machine's pointer the compilers no longer
// merge the two byte loads, and on a jump the next dispatch waits for them.
#define IMM16 word_at(&OPCODE + 1)

// Conditions by their code: NZ Z NC C PO PE P M.
#define COND_0 !(f & alu::FZ)
#define COND_1 (f & alu::FZ)
#define COND_2 !(f & alu::FCY)
#define COND_3 (f & alu::FCY)
#define COND_4 !(f & alu::FP)
#define COND_5 (f & alu::FP)
#define COND_6 !(f & alu::FS)
#define COND_7 (f & alu::FS)

// Stops the run before the current instruction has changed anything.
#define CHECK(addr)                             \
  do {                                          \
    if (!in_window(addr)) [[unlikely]] {        \
      fault = static_cast<std::uint16_t>(addr); \
      goto memory_fault;                        \
    }                                           \
  } while (0)
#define CHECK2(first, second) \
  do {                        \
    CHECK(first);             \
    CHECK(second);            \
  } while (0)

// The word at SP, low byte first; a push writes the high byte first.
#define POP_CHECK CHECK2(sp, static_cast<std::uint16_t>(sp + 1))
#define POP_LO M_AT(sp)
#define POP_HI M_AT(static_cast<std::uint16_t>(sp + 1))
#define POP_WORD static_cast<std::uint16_t>(POP_LO | POP_HI << 8)
#define PUSH(w)                                         \
  do {                                                  \
    const std::uint16_t hi_at = sp - 1, lo_at = sp - 2; \
    CHECK2(hi_at, lo_at);                               \
    M_AT(hi_at) = static_cast<std::uint8_t>((w) >> 8);  \
    M_AT(lo_at) = static_cast<std::uint8_t>(w);         \
    sp = lo_at;                                         \
  } while (0)

// The program counter is kept as an offset into mem: stepping over an
// instruction is one add, and the window test a compare with a constant.
// PC_NOW is the 8085 address it stands for.
#define PC_NOW static_cast<std::uint16_t>(pc + MEM_BASE)

// Every handler ends by going straight on to the next instruction, so each
// has its own dispatch jump (which the host predicts far better than one
// shared jump). The loop test is kept by STEP and JUMP: PC inside
// 2000H-2FFFH, and the HLT handler ends the run. The key poll and the hooks
// take slow paths.
#define DISPATCH            \
  do {                      \
    if (Hooked) goto hooks; \
    GOTO_OPCODE;            \
  } while (0)
// The add's carry is set unless the countdown ran out (see tally).
#define COUNTED (HERE + (std::uint64_t{0} - ONE_COUNT))
#define NEXT                                                          \
  do {                                                                \
    if (!__builtin_add_overflow(tally, COUNTED, &tally)) [[unlikely]] \
      goto look;                                                      \
    DISPATCH;                                                         \
  } while (0)
// A step can only leave the window at its end, and stays inside mem.
#define STEP(length)              \
  do {                            \
    pc += length;                 \
    if (pc > LAST) [[unlikely]] { \
      tally += COUNTED;           \
      goto ran_off;               \
    }                             \
    NEXT;                         \
  } while (0)
#define JUMP(target)                         \
  do {                                       \
    const unsigned target_ = (target);       \
    if (!in_program(target_)) [[unlikely]] { \
      jumped_to = target_;                   \
      tally += COUNTED;                      \
      goto jumped_off;                       \
    }                                        \
    pc = target_ - MEM_BASE;                 \
    NEXT;                                    \
  } while (0)
// extra: the states a taken conditional call or return adds.
#define CALL(target, extra)                               \
  do {                                                    \
    const std::uint16_t to = (target), back = PC_NOW + 3; \
    PUSH(back);                                           \
    tally += extra;                                       \
    JUMP(to);                                             \
  } while (0)
#define RET(extra)                     \
  do {                                 \
    POP_CHECK;                         \
    const std::uint16_t to = POP_WORD; \
    sp += 2;                           \
    tally += extra;                    \
    JUMP(to);                          \
  } while (0)
#define JUMP_IF(cond)      \
  do {                     \
    if (cond) {            \
      tally += JUMP_TAKEN; \
      JUMP(IMM16);         \
    }                      \
    STEP(3);               \
  } while (0)
#define CALL_IF(cond)                  \
  do {                                 \
    if (cond) CALL(IMM16, CALL_TAKEN); \
    STEP(3);                           \
  } while (0)
#define RET_IF(cond)          \
  do {                        \
    if (cond) RET(RET_TAKEN); \
    STEP(1);                  \
  } while (0)

// The countdown and the run's clock states as tally holds them; a
// countdown at 0 is the count part at -1, which the 32 bits wrap to 0.
#define COUNTDOWN (static_cast<unsigned>(tally >> COUNT_SHIFT) + 1)
#define TOTAL_STATES (slow.tstates + (tally & STATES_PART))
#define SET_COUNTDOWN(n) tally = (std::uint64_t{n} - 1) << COUNT_SHIFT

// Ends the countdown after the next instruction, keeping the count.
#define LOOK_NEXT                   \
  do {                              \
    slow.interval -= COUNTDOWN - 1; \
    tally &= STATES_PART;           \
  } while (0)

#define STORE_BACK(at) store_registers(a, f, bc, de, hl, *slow.m, at, sp)

// clang-format off
#ifdef __wasm__
// WebAssembly has no indirect jump: a computed goto becomes a table of
// label numbers and one switch on the number loaded. A switch on the opcode
// itself saves that load.
#define GOTO_OPCODE goto dispatch
#define CASE(h, l) case 0x##h##l: goto op_0x##h##l;
#define CASE_ROW(h) CASE(h, 0) CASE(h, 1) CASE(h, 2) CASE(h, 3) CASE(h, 4) CASE(h, 5) CASE(h, 6) CASE(h, 7) \
                    CASE(h, 8) CASE(h, 9) CASE(h, A) CASE(h, B) CASE(h, C) CASE(h, D) CASE(h, E) CASE(h, F)
#else
#define GOTO_OPCODE goto* table[OPCODE]
#endif
// clang-format on

// Every handler needs two pointers, the window and the handler table. With
// the window no longer at a fixed address, GCC's allocation keeps a register
// pair on the stack instead (the bench's workload b lost 10%); reading the
// table from the stack where it is used (a load off the path the next
// handler waits on) gives that register back. Clang does better without.
#if defined(__GNUC__) && !defined(__clang__)
#define ON_STACK_WITH_GCC volatile
#else
#define ON_STACK_WITH_GCC
#endif

// Each handler is a block of its own, with its clock states as HERE: OP
// closes the block before it.
// clang-format off
#define OP(hex)  \
  }              \
  op_0x##hex : { \
    [[maybe_unused]] constexpr unsigned HERE = STATES<0x##hex>;
#define ROW(h)                                                                              \
  &&op_0x##h##0, &&op_0x##h##1, &&op_0x##h##2, &&op_0x##h##3, &&op_0x##h##4, &&op_0x##h##5, \
  &&op_0x##h##6, &&op_0x##h##7, &&op_0x##h##8, &&op_0x##h##9, &&op_0x##h##A, &&op_0x##h##B, \
  &&op_0x##h##C, &&op_0x##h##D, &&op_0x##h##E, &&op_0x##h##F
// clang-format on


}  // namespace

// Ends a countdown and starts the next; 0 when the step limit is reached.
// Out of line, so that no handler loads slow's fields ahead of the rare
// branch to it.
[[gnu::noinline]] unsigned next_countdown(run_state& slow) {
  slow.counted += slow.interval;
  if (slow.counted >= slow.o->max_steps) return 0;
  slow.interval = slow.o->max_steps - slow.counted < LOOK_INTERVAL
                      ? static_cast<unsigned>(slow.o->max_steps - slow.counted)
                      : LOOK_INTERVAL;
  return slow.interval;
}

// By value, not by reference: taking the registers' addresses would keep
// them out of the host's registers for the whole run. Out of line, as it
// runs only where a stretch ends: written into each of the engine's exits,
// it doubled the size of the browser build's engine.
[[gnu::noinline]] void store_registers(std::uint8_t a, std::uint8_t f, std::uint16_t bc, std::uint16_t de,
                                       std::uint16_t hl, machine& m, std::uint16_t pc, std::uint16_t sp) {
  m.a = a;
  m.b = GET(0);
  m.c = GET(1);
  m.d = GET(2);
  m.e = GET(3);
  m.h = GET(4);
  m.l = GET(5);
  m.f = f;
  m.pc = pc;
  m.sp = sp;
}

namespace {

// One stretch of the run, from where slow says, to the end of the run
// (true, the result in slow.out) or of a countdown (false, the registers stored
// back). Hooked adds the trace and step calls; Poll the key poll. The
// simulator's run mode is <false, true> and must stay a tight loop; it is
// kept out of line so that whatever run_program's waits cost stays there.
template <bool Hooked, bool Poll>
[[gnu::noinline]] bool engine(run_state& run) {
  // Where the run's state lies is read from the stack where it is needed:
  // held in a host register, it would push the stack pointer out of one.
  run_state* const volatile held = &run;
#define slow (*held)
#ifndef __wasm__
  static const void* const handlers[256] = {ROW(0), ROW(1), ROW(2), ROW(3), ROW(4), ROW(5), ROW(6), ROW(7),
                                            ROW(8), ROW(9), ROW(A), ROW(B), ROW(C), ROW(D), ROW(E), ROW(F)};
  const void* const* ON_STACK_WITH_GCC table = handlers;
#endif
  const machine& m = *slow.m;
  std::uint8_t a = m.a, f = m.f;
  std::uint16_t bc = static_cast<std::uint16_t>(m.b << 8 | m.c), de = static_cast<std::uint16_t>(m.d << 8 | m.e),
                hl = static_cast<std::uint16_t>(m.h << 8 | m.l);
  std::size_t pc = slow.pc;
  std::uint8_t* const mem = slow.m->mem;
  unsigned jumped_to = 0;  // where an illegal jump went
  std::uint16_t sp = slow.sp, fault = 0;
  std::uint64_t tally;
  SET_COUNTDOWN(slow.countdown);
#define DONE_SO_FAR (slow.counted + (slow.interval - COUNTDOWN))
  run_end end;
  if (slow.countdown == 0) goto limit;
  if (Poll && !Hooked) {
    if (keyboard_detail::codes_waiting) goto key;
    if (slow.opt == KEY_ESC) goto escaped;
  }
  DISPATCH;

  // clang-format off
  {  // OP(00) closes this
  OP(00) if (slow.o->nop_pause) {                               // NOP
    slow.pausing = true;
    LOOK_NEXT;
  }
  STEP(1);
  OP(01) bc = IMM16; STEP(3);                                    // LXI B,data16
  OP(02) CHECK(bc); M_AT(bc) = a; STEP(1);                       // STAX B
  OP(03) ++bc; STEP(1);                                          // INX B
  OP(04) SET(0, alu::inr(GET(0), f)); STEP(1);                   // INR B
  OP(05) SET(0, alu::dcr(GET(0), f)); STEP(1);                   // DCR B
  OP(06) SET(0, IMM8); STEP(2);                                  // MVI B,data
  OP(07) a = alu::rlc(a, f); STEP(1);                            // RLC
  OP(08) STEP(1);                                                // undefined
  OP(09) hl = alu::dad(hl, bc, f); STEP(1);                      // DAD B
  OP(0A) CHECK(bc); a = M_AT(bc); STEP(1);                       // LDAX B
  OP(0B) --bc; STEP(1);                                          // DCX B
  OP(0C) SET(1, alu::inr(GET(1), f)); STEP(1);                   // INR C
  OP(0D) SET(1, alu::dcr(GET(1), f)); STEP(1);                   // DCR C
  OP(0E) SET(1, IMM8); STEP(2);                                  // MVI C,data
  OP(0F) a = alu::rrc(a, f); STEP(1);                            // RRC
  OP(10) STEP(1);                                                // undefined
  OP(11) de = IMM16; STEP(3);                                    // LXI D,data16
  OP(12) CHECK(de); M_AT(de) = a; STEP(1);                       // STAX D
  OP(13) ++de; STEP(1);                                          // INX D
  OP(14) SET(2, alu::inr(GET(2), f)); STEP(1);                   // INR D
  OP(15) SET(2, alu::dcr(GET(2), f)); STEP(1);                   // DCR D
  OP(16) SET(2, IMM8); STEP(2);                                  // MVI D,data
  OP(17) a = alu::ral(a, f); STEP(1);                            // RAL
  OP(18) STEP(1);                                                // undefined
  OP(19) hl = alu::dad(hl, de, f); STEP(1);                      // DAD D
  OP(1A) CHECK(de); a = M_AT(de); STEP(1);                       // LDAX D
  OP(1B) --de; STEP(1);                                          // DCX D
  OP(1C) SET(3, alu::inr(GET(3), f)); STEP(1);                   // INR E
  OP(1D) SET(3, alu::dcr(GET(3), f)); STEP(1);                   // DCR E
  OP(1E) SET(3, IMM8); STEP(2);                                  // MVI E,data
  OP(1F) a = alu::rar(a, f); STEP(1);                            // RAR
  OP(20) STEP(1);                                                // RIM
  OP(21) hl = IMM16; STEP(3);                                    // LXI H,data16
  // SHLD addr
  OP(22) {
    const std::uint16_t at = IMM16, at1 = at + 1;
    CHECK2(at, at1);
    M_AT(at) = GET(5);
    M_AT(at1) = GET(4);
  }
  STEP(3);
  OP(23) ++hl; STEP(1);                                          // INX H
  OP(24) SET(4, alu::inr(GET(4), f)); STEP(1);                   // INR H
  OP(25) SET(4, alu::dcr(GET(4), f)); STEP(1);                   // DCR H
  OP(26) SET(4, IMM8); STEP(2);                                  // MVI H,data
  OP(27) a = alu::daa_by_table(a, f); STEP(1);                   // DAA
  OP(28) STEP(1);                                                // undefined
  OP(29) hl = alu::dad(hl, hl, f); STEP(1);                      // DAD H
  // LHLD addr
  OP(2A) {
    const std::uint16_t at = IMM16, at1 = at + 1;
    CHECK2(at, at1);
    hl = static_cast<std::uint16_t>(M_AT(at) | M_AT(at1) << 8);
  }
  STEP(3);
  OP(2B) --hl; STEP(1);                                          // DCX H
  OP(2C) SET(5, alu::inr(GET(5), f)); STEP(1);                   // INR L
  OP(2D) SET(5, alu::dcr(GET(5), f)); STEP(1);                   // DCR L
  OP(2E) SET(5, IMM8); STEP(2);                                  // MVI L,data
  OP(2F) a = static_cast<std::uint8_t>(~a); STEP(1);             // CMA
  OP(30) STEP(1);                                                // SIM
  OP(31) sp = IMM16; STEP(3);                                    // LXI SP,data16
  OP(32) { const std::uint16_t at = IMM16; CHECK(at); M_AT(at) = a; } STEP(3); // STA addr
  OP(33) ++sp; STEP(1);                                          // INX SP
  OP(34) CHECK(hl); M_AT(hl) = alu::inr(M_AT(hl), f); STEP(1);   // INR M
  OP(35) CHECK(hl); M_AT(hl) = alu::dcr(M_AT(hl), f); STEP(1);   // DCR M
  OP(36) CHECK(hl); M_AT(hl) = IMM8; STEP(2);                    // MVI M,data
  OP(37) f |= alu::FCY; STEP(1);                                 // STC
  OP(38) STEP(1);                                                // undefined
  OP(39) hl = alu::dad(hl, sp, f); STEP(1);                      // DAD SP
  OP(3A) { const std::uint16_t at = IMM16; CHECK(at); a = M_AT(at); } STEP(3); // LDA addr
  OP(3B) --sp; STEP(1);                                          // DCX SP
  OP(3C) SET(7, alu::inr(GET(7), f)); STEP(1);                   // INR A
  OP(3D) SET(7, alu::dcr(GET(7), f)); STEP(1);                   // DCR A
  OP(3E) SET(7, IMM8); STEP(2);                                  // MVI A,data
  OP(3F) f ^= alu::FCY; STEP(1);                                 // CMC
  OP(40) SET(0, GET(0)); STEP(1);                                // MOV B,B
  OP(41) SET(0, GET(1)); STEP(1);                                // MOV B,C
  OP(42) SET(0, GET(2)); STEP(1);                                // MOV B,D
  OP(43) SET(0, GET(3)); STEP(1);                                // MOV B,E
  OP(44) SET(0, GET(4)); STEP(1);                                // MOV B,H
  OP(45) SET(0, GET(5)); STEP(1);                                // MOV B,L
  OP(46) CHECK(hl); SET(0, M_AT(hl)); STEP(1);                   // MOV B,M
  OP(47) SET(0, GET(7)); STEP(1);                                // MOV B,A
  OP(48) SET(1, GET(0)); STEP(1);                                // MOV C,B
  OP(49) SET(1, GET(1)); STEP(1);                                // MOV C,C
  OP(4A) SET(1, GET(2)); STEP(1);                                // MOV C,D
  OP(4B) SET(1, GET(3)); STEP(1);                                // MOV C,E
  OP(4C) SET(1, GET(4)); STEP(1);                                // MOV C,H
  OP(4D) SET(1, GET(5)); STEP(1);                                // MOV C,L
  OP(4E) CHECK(hl); SET(1, M_AT(hl)); STEP(1);                   // MOV C,M
  OP(4F) SET(1, GET(7)); STEP(1);                                // MOV C,A
  OP(50) SET(2, GET(0)); STEP(1);                                // MOV D,B
  OP(51) SET(2, GET(1)); STEP(1);                                // MOV D,C
  OP(52) SET(2, GET(2)); STEP(1);                                // MOV D,D
  OP(53) SET(2, GET(3)); STEP(1);                                // MOV D,E
  OP(54) SET(2, GET(4)); STEP(1);                                // MOV D,H
  OP(55) SET(2, GET(5)); STEP(1);                                // MOV D,L
  OP(56) CHECK(hl); SET(2, M_AT(hl)); STEP(1);                   // MOV D,M
  OP(57) SET(2, GET(7)); STEP(1);                                // MOV D,A
  OP(58) SET(3, GET(0)); STEP(1);                                // MOV E,B
  OP(59) SET(3, GET(1)); STEP(1);                                // MOV E,C
  OP(5A) SET(3, GET(2)); STEP(1);                                // MOV E,D
  OP(5B) SET(3, GET(3)); STEP(1);                                // MOV E,E
  OP(5C) SET(3, GET(4)); STEP(1);                                // MOV E,H
  OP(5D) SET(3, GET(5)); STEP(1);                                // MOV E,L
  OP(5E) CHECK(hl); SET(3, M_AT(hl)); STEP(1);                   // MOV E,M
  OP(5F) SET(3, GET(7)); STEP(1);                                // MOV E,A
  OP(60) SET(4, GET(0)); STEP(1);                                // MOV H,B
  OP(61) SET(4, GET(1)); STEP(1);                                // MOV H,C
  OP(62) SET(4, GET(2)); STEP(1);                                // MOV H,D
  OP(63) SET(4, GET(3)); STEP(1);                                // MOV H,E
  OP(64) SET(4, GET(4)); STEP(1);                                // MOV H,H
  OP(65) SET(4, GET(5)); STEP(1);                                // MOV H,L
  OP(66) CHECK(hl); SET(4, M_AT(hl)); STEP(1);                   // MOV H,M
  OP(67) SET(4, GET(7)); STEP(1);                                // MOV H,A
  OP(68) SET(5, GET(0)); STEP(1);                                // MOV L,B
  OP(69) SET(5, GET(1)); STEP(1);                                // MOV L,C
  OP(6A) SET(5, GET(2)); STEP(1);                                // MOV L,D
  OP(6B) SET(5, GET(3)); STEP(1);                                // MOV L,E
  OP(6C) SET(5, GET(4)); STEP(1);                                // MOV L,H
  OP(6D) SET(5, GET(5)); STEP(1);                                // MOV L,L
  OP(6E) CHECK(hl); SET(5, M_AT(hl)); STEP(1);                   // MOV L,M
  OP(6F) SET(5, GET(7)); STEP(1);                                // MOV L,A
  OP(70) CHECK(hl); M_AT(hl) = GET(0); STEP(1);                  // MOV M,B
  OP(71) CHECK(hl); M_AT(hl) = GET(1); STEP(1);                  // MOV M,C
  OP(72) CHECK(hl); M_AT(hl) = GET(2); STEP(1);                  // MOV M,D
  OP(73) CHECK(hl); M_AT(hl) = GET(3); STEP(1);                  // MOV M,E
  OP(74) CHECK(hl); M_AT(hl) = GET(4); STEP(1);                  // MOV M,H
  OP(75) CHECK(hl); M_AT(hl) = GET(5); STEP(1);                  // MOV M,L
  OP(76) goto halted;                                            // HLT: added at halted
  OP(77) CHECK(hl); M_AT(hl) = GET(7); STEP(1);                  // MOV M,A
  OP(78) SET(7, GET(0)); STEP(1);                                // MOV A,B
  OP(79) SET(7, GET(1)); STEP(1);                                // MOV A,C
  OP(7A) SET(7, GET(2)); STEP(1);                                // MOV A,D
  OP(7B) SET(7, GET(3)); STEP(1);                                // MOV A,E
  OP(7C) SET(7, GET(4)); STEP(1);                                // MOV A,H
  OP(7D) SET(7, GET(5)); STEP(1);                                // MOV A,L
  OP(7E) CHECK(hl); SET(7, M_AT(hl)); STEP(1);                   // MOV A,M
  OP(7F) SET(7, GET(7)); STEP(1);                                // MOV A,A
  OP(80) a = alu::add(a, GET(0), 0, f); STEP(1);                 // ADD B
  OP(81) a = alu::add(a, GET(1), 0, f); STEP(1);                 // ADD C
  OP(82) a = alu::add(a, GET(2), 0, f); STEP(1);                 // ADD D
  OP(83) a = alu::add(a, GET(3), 0, f); STEP(1);                 // ADD E
  OP(84) a = alu::add(a, GET(4), 0, f); STEP(1);                 // ADD H
  OP(85) a = alu::add(a, GET(5), 0, f); STEP(1);                 // ADD L
  OP(86) CHECK(hl); a = alu::add(a, M_AT(hl), 0, f); STEP(1);    // ADD M
  OP(87) a = alu::add(a, GET(7), 0, f); STEP(1);                 // ADD A
  OP(88) a = alu::add(a, GET(0), f & alu::FCY, f); STEP(1);      // ADC B
  OP(89) a = alu::add(a, GET(1), f & alu::FCY, f); STEP(1);      // ADC C
  OP(8A) a = alu::add(a, GET(2), f & alu::FCY, f); STEP(1);      // ADC D
  OP(8B) a = alu::add(a, GET(3), f & alu::FCY, f); STEP(1);      // ADC E
  OP(8C) a = alu::add(a, GET(4), f & alu::FCY, f); STEP(1);      // ADC H
  OP(8D) a = alu::add(a, GET(5), f & alu::FCY, f); STEP(1);      // ADC L
  OP(8E) CHECK(hl); a = alu::add(a, M_AT(hl), f & alu::FCY, f); STEP(1); // ADC M
  OP(8F) a = alu::add(a, GET(7), f & alu::FCY, f); STEP(1);      // ADC A
  OP(90) a = alu::sub(a, GET(0), 0, f); STEP(1);                 // SUB B
  OP(91) a = alu::sub(a, GET(1), 0, f); STEP(1);                 // SUB C
  OP(92) a = alu::sub(a, GET(2), 0, f); STEP(1);                 // SUB D
  OP(93) a = alu::sub(a, GET(3), 0, f); STEP(1);                 // SUB E
  OP(94) a = alu::sub(a, GET(4), 0, f); STEP(1);                 // SUB H
  OP(95) a = alu::sub(a, GET(5), 0, f); STEP(1);                 // SUB L
  OP(96) CHECK(hl); a = alu::sub(a, M_AT(hl), 0, f); STEP(1);    // SUB M
  OP(97) a = alu::sub(a, GET(7), 0, f); STEP(1);                 // SUB A
  OP(98) a = alu::sub(a, GET(0), f & alu::FCY, f); STEP(1);      // SBB B
  OP(99) a = alu::sub(a, GET(1), f & alu::FCY, f); STEP(1);      // SBB C
  OP(9A) a = alu::sub(a, GET(2), f & alu::FCY, f); STEP(1);      // SBB D
  OP(9B) a = alu::sub(a, GET(3), f & alu::FCY, f); STEP(1);      // SBB E
  OP(9C) a = alu::sub(a, GET(4), f & alu::FCY, f); STEP(1);      // SBB H
  OP(9D) a = alu::sub(a, GET(5), f & alu::FCY, f); STEP(1);      // SBB L
  OP(9E) CHECK(hl); a = alu::sub(a, M_AT(hl), f & alu::FCY, f); STEP(1); // SBB M
  OP(9F) a = alu::sub(a, GET(7), f & alu::FCY, f); STEP(1);      // SBB A
  OP(A0) a = alu::ana(a, GET(0), f); STEP(1);                    // ANA B
  OP(A1) a = alu::ana(a, GET(1), f); STEP(1);                    // ANA C
  OP(A2) a = alu::ana(a, GET(2), f); STEP(1);                    // ANA D
  OP(A3) a = alu::ana(a, GET(3), f); STEP(1);                    // ANA E
  OP(A4) a = alu::ana(a, GET(4), f); STEP(1);                    // ANA H
  OP(A5) a = alu::ana(a, GET(5), f); STEP(1);                    // ANA L
  OP(A6) CHECK(hl); a = alu::ana(a, M_AT(hl), f); STEP(1);       // ANA M
  OP(A7) a = alu::ana(a, GET(7), f); STEP(1);                    // ANA A
  OP(A8) a = alu::xra(a, GET(0), f); STEP(1);                    // XRA B
  OP(A9) a = alu::xra(a, GET(1), f); STEP(1);                    // XRA C
  OP(AA) a = alu::xra(a, GET(2), f); STEP(1);                    // XRA D
  OP(AB) a = alu::xra(a, GET(3), f); STEP(1);                    // XRA E
  OP(AC) a = alu::xra(a, GET(4), f); STEP(1);                    // XRA H
  OP(AD) a = alu::xra(a, GET(5), f); STEP(1);                    // XRA L
  OP(AE) CHECK(hl); a = alu::xra(a, M_AT(hl), f); STEP(1);       // XRA M
  OP(AF) a = alu::xra(a, GET(7), f); STEP(1);                    // XRA A
  OP(B0) a = alu::ora(a, GET(0), f); STEP(1);                    // ORA B
  OP(B1) a = alu::ora(a, GET(1), f); STEP(1);                    // ORA C
  OP(B2) a = alu::ora(a, GET(2), f); STEP(1);                    // ORA D
  OP(B3) a = alu::ora(a, GET(3), f); STEP(1);                    // ORA E
  OP(B4) a = alu::ora(a, GET(4), f); STEP(1);                    // ORA H
  OP(B5) a = alu::ora(a, GET(5), f); STEP(1);                    // ORA L
  OP(B6) CHECK(hl); a = alu::ora(a, M_AT(hl), f); STEP(1);       // ORA M
  OP(B7) a = alu::ora(a, GET(7), f); STEP(1);                    // ORA A
  OP(B8) alu::sub(a, GET(0), 0, f); STEP(1);                     // CMP B
  OP(B9) alu::sub(a, GET(1), 0, f); STEP(1);                     // CMP C
  OP(BA) alu::sub(a, GET(2), 0, f); STEP(1);                     // CMP D
  OP(BB) alu::sub(a, GET(3), 0, f); STEP(1);                     // CMP E
  OP(BC) alu::sub(a, GET(4), 0, f); STEP(1);                     // CMP H
  OP(BD) alu::sub(a, GET(5), 0, f); STEP(1);                     // CMP L
  OP(BE) CHECK(hl); alu::sub(a, M_AT(hl), 0, f); STEP(1);        // CMP M
  OP(BF) alu::sub(a, GET(7), 0, f); STEP(1);                     // CMP A
  OP(C0) RET_IF(COND_0);                                         // RNZ
  OP(C1) POP_CHECK; bc = POP_WORD; sp += 2; STEP(1);             // POP B
  OP(C2) JUMP_IF(COND_0);                                        // JNZ addr
  OP(C3) JUMP(IMM16);                                            // JMP addr
  OP(C4) CALL_IF(COND_0);                                        // CNZ addr
  OP(C5) PUSH(bc); STEP(1);                                      // PUSH B
  OP(C6) a = alu::add(a, IMM8, 0, f); STEP(2);                   // ADI data
  OP(C7) STEP(1);                                                // RST 0
  OP(C8) RET_IF(COND_1);                                         // RZ
  OP(C9) RET(0);                                                  // RET
  OP(CA) JUMP_IF(COND_1);                                        // JZ addr
  OP(CB) STEP(1);                                                // undefined
  OP(CC) CALL_IF(COND_1);                                        // CZ addr
  OP(CD) CALL(IMM16, 0);                                         // CALL addr
  OP(CE) a = alu::add(a, IMM8, f & alu::FCY, f); STEP(2);        // ACI data
  OP(CF) STEP(1);                                                // RST 1
  OP(D0) RET_IF(COND_2);                                         // RNC
  OP(D1) POP_CHECK; de = POP_WORD; sp += 2; STEP(1);             // POP D
  OP(D2) JUMP_IF(COND_2);                                        // JNC addr
  OP(D3) STEP(2);                                                // OUT port
  OP(D4) CALL_IF(COND_2);                                        // CNC addr
  OP(D5) PUSH(de); STEP(1);                                      // PUSH D
  OP(D6) a = alu::sub(a, IMM8, 0, f); STEP(2);                   // SUI data
  OP(D7) STEP(1);                                                // RST 2
  OP(D8) RET_IF(COND_3);                                         // RC
  OP(D9) STEP(1);                                                // undefined
  OP(DA) JUMP_IF(COND_3);                                        // JC addr
  OP(DB) STEP(2);                                                // IN port
  OP(DC) CALL_IF(COND_3);                                        // CC addr
  OP(DD) STEP(1);                                                // undefined
  OP(DE) a = alu::sub(a, IMM8, f & alu::FCY, f); STEP(2);        // SBI data
  OP(DF) STEP(1);                                                // RST 3
  OP(E0) RET_IF(COND_4);                                         // RPO
  OP(E1) POP_CHECK; hl = POP_WORD; sp += 2; STEP(1);             // POP H
  OP(E2) JUMP_IF(COND_4);                                        // JPO addr
  // XTHL
  OP(E3) POP_CHECK;
  {
    const std::uint16_t t = POP_WORD;
    POP_LO = GET(5);
    POP_HI = GET(4);
    hl = t;
  }
  STEP(1);
  OP(E4) CALL_IF(COND_4);                                        // CPO addr
  OP(E5) PUSH(hl); STEP(1);                                      // PUSH H
  OP(E6) a = alu::ana(a, IMM8, f); STEP(2);                      // ANI data
  OP(E7) STEP(1);                                                // RST 4
  OP(E8) RET_IF(COND_5);                                         // RPE
  OP(E9) JUMP(hl);                                               // PCHL
  OP(EA) JUMP_IF(COND_5);                                        // JPE addr
  OP(EB) { const std::uint16_t t = hl; hl = de; de = t; } STEP(1); // XCHG
  OP(EC) CALL_IF(COND_5);                                        // CPE addr
  OP(ED) STEP(1);                                                // undefined
  OP(EE) a = alu::xra(a, IMM8, f); STEP(2);                      // XRI data
  OP(EF) STEP(1);                                                // RST 5
  OP(F0) RET_IF(COND_6);                                         // RP
  OP(F1) POP_CHECK; f = POP_LO & alu::FLAG_MASK; a = POP_HI; sp += 2; STEP(1); // POP PSW
  OP(F2) JUMP_IF(COND_6);                                        // JP addr
  OP(F3) STEP(1);                                                // DI
  OP(F4) CALL_IF(COND_6);                                        // CP addr
  OP(F5) PUSH(a << 8 | f); STEP(1);                              // PUSH PSW
  OP(F6) a = alu::ora(a, IMM8, f); STEP(2);                      // ORI data
  OP(F7) STEP(1);                                                // RST 6
  OP(F8) RET_IF(COND_7);                                         // RM
  OP(F9) sp = hl; STEP(1);                                       // SPHL
  OP(FA) JUMP_IF(COND_7);                                        // JM addr
  OP(FB) STEP(1);                                                // EI
  OP(FC) CALL_IF(COND_7);                                        // CM addr
  OP(FD) STEP(1);                                                // undefined
  OP(FE) alu::sub(a, IMM8, 0, f); STEP(2);                       // CPI data
  OP(FF) STEP(1);                                                // RST 7
  }

#ifdef __wasm__
dispatch:
  switch (OPCODE) {
    CASE_ROW(0) CASE_ROW(1) CASE_ROW(2) CASE_ROW(3) CASE_ROW(4) CASE_ROW(5) CASE_ROW(6) CASE_ROW(7)
    CASE_ROW(8) CASE_ROW(9) CASE_ROW(A) CASE_ROW(B) CASE_ROW(C) CASE_ROW(D) CASE_ROW(E) CASE_ROW(F)
  }
#endif
  // clang-format on

look:
  slow.tstates += tally & STATES_PART;
  SET_COUNTDOWN(next_countdown(slow));
  if (COUNTDOWN == 0) goto limit;
  STORE_BACK(PC_NOW);
  slow.pc = pc;
  slow.sp = sp;
  slow.countdown = COUNTDOWN;
  return false;

escaped:
  if (OPCODE == OP_HLT) goto halted;
  goto user_break;

key:
  if (OPCODE == OP_HLT) goto halted;
  slow.opt = keyboard_detail::take_code();
  if (slow.opt == KEY_ESC) goto user_break;
  if (keyboard_detail::codes_waiting) LOOK_NEXT;
  GOTO_OPCODE;

hooks:
  if (OPCODE == OP_HLT) goto halted;
  if (Poll && kbhit()) slow.opt = getch();
  STORE_BACK(PC_NOW);
  if (slow.o->trace) slow.o->trace(slow.o->trace_ctx, PC_NOW, sp, TOTAL_STATES);
  if (slow.o->step_wait) slow.opt = slow.o->step_wait(PC_NOW, slow.opt, TOTAL_STATES);
  if (slow.opt == KEY_ESC) goto user_break;
  GOTO_OPCODE;

// The loop test still decides first, as before any other instruction.
limit:
  SET_COUNTDOWN(slow.interval);
  if (OPCODE == OP_HLT) goto halted;
  end = run_end::step_limit;
  goto done;
halted:
  tally += OPCODES[OP_HLT].t;
  end = run_end::halt;
  goto done;
// The instruction that left the window has been carried out, and counted.
ran_off:
  jumped_to = PC_NOW;
jumped_off:
  end = run_end::illegal_jump;
  STORE_BACK(static_cast<std::uint16_t>(jumped_to));
  slow.out = run_result{end, static_cast<std::uint16_t>(jumped_to), sp, DONE_SO_FAR, fault, TOTAL_STATES};
  return true;
memory_fault:
  end = run_end::memory_fault;
  goto done;
user_break:
  end = run_end::user_break;
done:
  STORE_BACK(PC_NOW);
  slow.out = run_result{end, PC_NOW, sp, DONE_SO_FAR, fault, TOTAL_STATES};
  return true;
}
#undef slow

}  // namespace

stretch stretch_for(bool hooked, bool poll_keys) {
  return hooked ? (poll_keys ? engine<true, true> : engine<true, false>)
                : (poll_keys ? engine<false, true> : engine<false, false>);
}

}  // namespace interpreter
