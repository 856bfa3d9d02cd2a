#include "core/kit_run.h"

#include "core/alu.h"
#include "core/kit_bus.h"
#include "core/opcodes.h"
#include "platform/keyboard.h"

namespace {

// The bus, and so the window's clock and drawing, is called this often.
constexpr std::uint64_t SLICE_TSTATES = 2048;
constexpr std::uint16_t HLT_WAIT_STEP = 4;  // T-states of a halted wait between samples, when the kit gives none

enum class done { next, halt, fault, left, taken };

class kit_cpu {
 public:
  kit_cpu(machine& m, const run_options& o) : m(m), o(o), bus(*m.kit) {}

  run_result run();

 private:
  machine& m;
  const run_options& o;
  kit_bus& bus;
  std::uint64_t tstates = 0, count = 0, next_slice = SLICE_TSTATES;
  std::uint16_t fault = 0, left_to = 0;
  int key = NO_KEY;

  // Memory as the kit has it: the window and the vectors.
  std::uint8_t* cell(unsigned a) {
    a &= 0xFFFF;
    if (in_window(a)) return &m.mem[a - MEM_BASE];
    if (a < VECTOR_BYTES) return &m.vectors[a];
    return nullptr;
  }
  static bool may_run_at(unsigned a) { return in_program(a) || (a & 0xFFFF) < VECTOR_BYTES; }
  // All of an instruction's addresses are tested before it changes anything.
  bool reach(unsigned a) {
    if (cell(a)) return true;
    fault = static_cast<std::uint16_t>(a);
    return false;
  }
  bool reach2(unsigned a) { return reach(a) && reach(a + 1); }
  std::uint8_t& at(unsigned a) { return *cell(a); }
  std::uint16_t word_at(unsigned a) { return static_cast<std::uint16_t>(at(a) | at(a + 1) << 8); }

  std::uint8_t reg(int code) {
    switch (code) {
      case 0: return m.b;
      case 1: return m.c;
      case 2: return m.d;
      case 3: return m.e;
      case 4: return m.h;
      case 5: return m.l;
      case 6: return at(hl());
      default: return m.a;
    }
  }
  void set_reg(int code, std::uint8_t v) {
    switch (code) {
      case 0: m.b = v; break;
      case 1: m.c = v; break;
      case 2: m.d = v; break;
      case 3: m.e = v; break;
      case 4: m.h = v; break;
      case 5: m.l = v; break;
      case 6: at(hl()) = v; break;
      default: m.a = v; break;
    }
  }
  std::uint16_t hl() const { return static_cast<std::uint16_t>(m.h << 8 | m.l); }
  std::uint16_t pair(int code) const {  // B D H SP
    switch (code) {
      case 0: return static_cast<std::uint16_t>(m.b << 8 | m.c);
      case 1: return static_cast<std::uint16_t>(m.d << 8 | m.e);
      case 2: return hl();
      default: return m.sp;
    }
  }
  void set_pair(int code, std::uint16_t v) {
    const auto hi = static_cast<std::uint8_t>(v >> 8), lo = static_cast<std::uint8_t>(v);
    switch (code) {
      case 0: m.b = hi, m.c = lo; break;
      case 1: m.d = hi, m.e = lo; break;
      case 2: m.h = hi, m.l = lo; break;
      default: m.sp = v; break;
    }
  }
  // The high byte goes first, to SP-1.
  bool push(std::uint16_t w) {
    if (!reach(static_cast<std::uint16_t>(m.sp - 1)) || !reach(static_cast<std::uint16_t>(m.sp - 2))) return false;
    at(static_cast<std::uint16_t>(m.sp - 1)) = static_cast<std::uint8_t>(w >> 8);
    at(static_cast<std::uint16_t>(m.sp - 2)) = static_cast<std::uint8_t>(w);
    m.sp = static_cast<std::uint16_t>(m.sp - 2);
    return true;
  }
  done jump(unsigned target) {
    target &= 0xFFFF;
    if (!may_run_at(target)) {
      left_to = static_cast<std::uint16_t>(target);
      return done::left;
    }
    m.pc = static_cast<std::uint16_t>(target);
    return done::next;
  }
  done step(unsigned length) { return jump(m.pc + length); }

  done execute(std::uint8_t op, std::uint64_t& states);
  done alu_op(int kind, std::uint8_t x);
  // Takes the interrupt due at this sample point, if any: next when none
  // is, taken, or how going to its vector failed.
  done interrupt(std::uint64_t& states);
  bool poll();
  void pace(bool halted);
  run_result result(run_end end, std::uint16_t pc);
};

done kit_cpu::alu_op(int kind, std::uint8_t x) {
  std::uint8_t& a = m.a;
  std::uint8_t& f = m.f;
  switch (kind) {
    case 0: a = alu::add(a, x, 0, f); break;
    case 1: a = alu::add(a, x, f & alu::FCY, f); break;
    case 2: a = alu::sub(a, x, 0, f); break;
    case 3: a = alu::sub(a, x, f & alu::FCY, f); break;
    case 4: a = alu::ana(a, x, f); break;
    case 5: a = alu::xra(a, x, f); break;
    case 6: a = alu::ora(a, x, f); break;
    default: alu::sub(a, x, 0, f); break;
  }
  return done::next;
}

done kit_cpu::execute(std::uint8_t op, std::uint64_t& states) {
  const unsigned pc = m.pc;
  states = static_cast<std::uint64_t>(::tstates(op, false));
  const int dst = (op >> 3) & 7, src = op & 7, rp = (op >> 4) & 3;
  // The bytes after the opcode, where an instruction has them.
  const int length = instruction_length(op);
  for (int i = 1; i < length; ++i)
    if (!reach(pc + i)) return done::fault;
  const std::uint8_t imm8 = length > 1 ? at(pc + 1) : 0;
  const std::uint16_t imm16 = length > 2 ? word_at(pc + 1) : 0;
  const std::uint64_t end = tstates + states;

  if (op == OP_HLT) return done::halt;
  if (op >= 0x40 && op < 0x80) {  // MOV
    if ((dst == M_CODE || src == M_CODE) && !reach(hl())) return done::fault;
    set_reg(dst, reg(src));
    return step(1);
  }
  if (op >= 0x80 && op < 0xC0) {
    if (src == M_CODE && !reach(hl())) return done::fault;
    alu_op(dst, reg(src));
    return step(1);
  }
  if (op < 0x40) {
    switch (op & 7) {
      case 0:
        if (op == 0x20) m.a = rim(m.interrupts, bus.lines(end), bus.sid(end));
        if (op == 0x30) {
          const bool was = m.interrupts.sod;
          sim(m.interrupts, m.a);
          if (m.interrupts.sod != was) bus.sod(m.interrupts.sod, end);
        }
        return step(1);  // NOP and the undefined codes do nothing
      case 1:
        if (op & 8)
          set_pair(2, alu::dad(hl(), pair(rp), m.f));
        else
          set_pair(rp, imm16);
        return step(length);
      case 2: {
        const bool load = op & 8;
        if (rp < 2) {  // STAX, LDAX
          const std::uint16_t a = pair(rp);
          if (!reach(a)) return done::fault;
          if (load)
            m.a = at(a);
          else
            at(a) = m.a;
        } else if (rp == 2) {  // SHLD, LHLD
          if (!reach2(imm16)) return done::fault;
          if (load) {
            m.l = at(imm16);
            m.h = at(static_cast<std::uint16_t>(imm16 + 1));
          } else {
            at(imm16) = m.l;
            at(static_cast<std::uint16_t>(imm16 + 1)) = m.h;
          }
        } else {  // STA, LDA
          if (!reach(imm16)) return done::fault;
          if (load)
            m.a = at(imm16);
          else
            at(imm16) = m.a;
        }
        return step(length);
      }
      case 3: set_pair(rp, static_cast<std::uint16_t>(pair(rp) + (op & 8 ? -1 : 1))); return step(1);
      case 4:
      case 5:
        if (dst == M_CODE && !reach(hl())) return done::fault;
        set_reg(dst, (op & 7) == 4 ? alu::inr(reg(dst), m.f) : alu::dcr(reg(dst), m.f));
        return step(1);
      case 6:
        if (dst == M_CODE && !reach(hl())) return done::fault;
        set_reg(dst, imm8);
        return step(2);
      default:
        switch (dst) {
          case 0: m.a = alu::rlc(m.a, m.f); break;
          case 1: m.a = alu::rrc(m.a, m.f); break;
          case 2: m.a = alu::ral(m.a, m.f); break;
          case 3: m.a = alu::rar(m.a, m.f); break;
          case 4: m.a = alu::daa(m.a, m.f); break;
          case 5: m.a = static_cast<std::uint8_t>(~m.a); break;
          case 6: m.f |= alu::FCY; break;
          default: m.f ^= alu::FCY; break;
        }
        return step(1);
    }
  }
  // C0H-FFH.
  const std::uint16_t back = static_cast<std::uint16_t>(pc + length);
  switch (op & 7) {
    case 0:  // Rc
      if (!condition_holds(op, m.f)) return step(1);
      states = static_cast<std::uint64_t>(::tstates(op, true));
      [[fallthrough]];
    case 1:
      if (op == 0xE9) return jump(hl());  // PCHL
      if (op == 0xF9) {
        m.sp = hl();
        return step(1);
      }                                // SPHL
      if (op == 0xD9) return step(1);  // undefined
      if (!reach2(m.sp)) return done::fault;
      {
        const std::uint16_t w = word_at(m.sp);
        m.sp = static_cast<std::uint16_t>(m.sp + 2);
        if ((op & 7) == 0 || op == 0xC9) return jump(w);  // RET
        if (rp == 3) {                                    // POP PSW
          m.f = static_cast<std::uint8_t>(w & alu::FLAG_MASK);
          m.a = static_cast<std::uint8_t>(w >> 8);
        } else {
          set_pair(rp, w);
        }
      }
      return step(1);
    case 2:  // Jc
      if (!condition_holds(op, m.f)) return step(3);
      states = static_cast<std::uint64_t>(::tstates(op, true));
      return jump(imm16);
    case 3:
      switch (op) {
        case 0xC3: return jump(imm16);
        case 0xD3: bus.out(imm8, m.a, end); return step(2);
        case 0xDB: m.a = bus.in(imm8, end); return step(2);
        case 0xE3: {  // XTHL
          if (!reach2(m.sp)) return done::fault;
          const std::uint16_t w = word_at(m.sp);
          at(m.sp) = m.l;
          at(static_cast<std::uint16_t>(m.sp + 1)) = m.h;
          set_pair(2, w);
          return step(1);
        }
        case 0xEB: {
          std::swap(m.h, m.d);
          std::swap(m.l, m.e);
          return step(1);
        }
        case 0xF3: di(m.interrupts); return step(1);
        case 0xFB: ei(m.interrupts); return step(1);
        default: return step(1);  // undefined
      }
    case 4:  // Cc
      if (!condition_holds(op, m.f)) return step(3);
      states = static_cast<std::uint64_t>(::tstates(op, true));
      if (!push(back)) return done::fault;
      return jump(imm16);
    case 5:
      if (op == 0xCD) {
        if (!push(back)) return done::fault;
        return jump(imm16);
      }
      if (op & 8) return step(1);  // undefined
      if (!push(rp == 3 ? static_cast<std::uint16_t>(m.a << 8 | m.f) : pair(rp))) return done::fault;
      return step(1);
    case 6: alu_op(dst, imm8); return step(2);
    default:  // RST n: a call to 8 x n
      if (!push(back)) return done::fault;
      return jump(static_cast<unsigned>(dst) * 8);
  }
}

done kit_cpu::interrupt(std::uint64_t& states) {
  const interrupt_line line = sample(m.interrupts, bus.lines(tstates));
  if (line == interrupt_line::none) return done::next;
  const std::uint16_t from = m.pc;
  bus.taken(line, from, tstates);
  unsigned target = vector_of(line);
  states = static_cast<std::uint64_t>(::tstates(0xC7, false));  // an internal restart, as RST n takes
  if (line == interrupt_line::intr) {
    const intr_answer answer = bus.acknowledge();
    if (answer.opcode == 0xCD) {
      states = static_cast<std::uint64_t>(::tstates(0xCD, false));
      target = answer.address;
    } else {
      target = static_cast<unsigned>(answer.opcode & 0x38);
    }
  }
  if (!push(from)) return done::fault;
  const done went = jump(target);
  return went == done::next ? done::taken : went;
}

void kit_cpu::pace(bool halted) {
  if (tstates < next_slice) return;
  next_slice = tstates + SLICE_TSTATES;
  bus.slice(tstates, halted);
  if (o.poll_keys && !o.trace && !o.step_wait && o.between) o.between();
}

run_result kit_cpu::result(run_end end, std::uint16_t pc) {
  m.pc = pc;
  return {end, pc, m.sp, count, fault, tstates};
}

run_result kit_cpu::run() {
  m.pc = o.start_pc;
  m.sp = o.start_sp;
  // A run from the start begins with the interrupt system as reset leaves it.
  if (o.start_pc == PROG_START && o.start_sp == STACK_START) {
    m.interrupts = interrupt_state{};
    bus.run_starts();
  }
  if (o.poll_keys && kbhit()) key = getch();
  const bool hooked = o.trace || o.step_wait;
  for (;;) {
    const std::uint16_t pc = m.pc;
    const std::uint8_t op = *cell(pc);
    if (op != OP_HLT) {
      if (count >= o.max_steps) return result(run_end::step_limit, pc);
      // Keys are read before each instruction, as the engine reads them.
      if (o.poll_keys && kbhit()) key = getch();
      if (hooked) {
        if (o.trace) o.trace(o.trace_ctx, pc, m.sp, tstates);
        if (o.step_wait) key = o.step_wait(pc, key, tstates);
      }
      if (key == KEY_ESC) return result(run_end::user_break, pc);
    }
    std::uint64_t states = 0;
    done d = execute(op, states);
    if (d == done::fault) return result(run_end::memory_fault, pc);
    tstates += states;
    if (d == done::halt) {
      // Waits, T-states counting on, while an interrupt may still come; a
      // taken one goes on from the address after the HLT.
      m.pc = static_cast<std::uint16_t>(pc + 1);
      for (;;) {
        std::uint64_t taken_states = 0;
        d = interrupt(taken_states);
        tstates += taken_states;
        if (d != done::next) break;
        const std::optional<std::uint64_t> until = bus.wait_until(tstates, m.interrupts);
        if (o.poll_keys && kbhit()) key = getch();
        if (!until || key == KEY_ESC) return result(run_end::halt, pc);
        tstates = *until > tstates ? *until : tstates + HLT_WAIT_STEP;
        pace(true);
      }
    } else {
      if (d == done::left) {
        ++count;
        return result(run_end::illegal_jump, left_to);
      }
      std::uint64_t taken_states = 0;
      d = interrupt(taken_states);
      tstates += taken_states;
    }
    ++count;
    if (d == done::fault) return result(run_end::memory_fault, m.pc);
    if (d == done::left) return result(run_end::illegal_jump, left_to);
    pace(false);
  }
}

}  // namespace

run_result run_kit(machine& m, const run_options& o) { return kit_cpu(m, o).run(); }
