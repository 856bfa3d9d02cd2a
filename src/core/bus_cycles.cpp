#include "core/bus_cycles.h"

#include <string_view>

namespace {

// Where an instruction's cycles after the fetch and its operand bytes go.
enum class target { none, hl, word, pair_bd, push, pop, xthl, port };

constexpr target target_named(std::string_view n) {
  if (n == "LDA" || n == "STA" || n == "LHLD" || n == "SHLD") return target::word;
  if (n == "LDAX" || n == "STAX") return target::pair_bd;
  if (n == "CALL" || n == "Cc" || n == "RST" || n == "PUSH") return target::push;
  if (n == "RET" || n == "Rc" || n == "POP") return target::pop;
  if (n == "XTHL") return target::xthl;
  if (n == "IN" || n == "OUT") return target::port;
  return target::hl;  // M as an operand; the cycles say whether there is one
}

// By opcode, worked out when compiling: the browser's page carries no names.
constexpr std::array<target, 256> make_targets() {
  std::array<target, 256> t{};
  for (int op = 0; op < 256; ++op) {
    // By index, not pointer: GCC's sanitizers make a pointer test no constant.
    const opcode_info& i = OPCODES[op];
    t[op] = i.family == NO_FAMILY ? target::none : target_named(FAMILIES[i.family].name);
  }
  return t;
}
constexpr std::array<target, 256> TARGET = make_targets();
constexpr const instruction_family* SHLD = family_named("SHLD");

std::uint8_t reg_by_code(const registers& r, int code) {
  const std::uint8_t by_code[8] = {r.b, r.c, r.d, r.e, r.h, r.l, 0, r.a};
  return by_code[code & 7];
}

std::uint16_t word(std::uint8_t high, std::uint8_t low) { return static_cast<std::uint16_t>(high << 8 | low); }

// The bytes a push sends, high first: the pair (PUSH), or the address RST
// or a call returns to.
std::uint16_t pushed(const instruction_family& f, std::uint8_t op, const registers& r) {
  if (f.form == operand_form::rst) return static_cast<std::uint16_t>(r.pc + 1);
  if (f.form != operand_form::pair_psw) return static_cast<std::uint16_t>(r.pc + 3);
  const int pair = (op >> PAIR_SHIFT) & 3;
  return pair == SP_CODE ? word(r.a, r.f) : word(reg_by_code(r, 2 * pair), reg_by_code(r, 2 * pair + 1));
}

bus_cycle status_of(bus_kind k, int tstates) {
  bus_cycle c{k, static_cast<std::uint8_t>(tstates), false, 0, false, 0, 0, 0, 0};
  struct lines {
    std::int8_t io_m;
    std::uint8_t s1, s0;
  };
  constexpr lines STATUS[] = {
      {0, 1, 1},         // fetch
      {0, 1, 0},         // read
      {0, 0, 1},         // write
      {1, 1, 0},         // io_read
      {1, 0, 1},         // io_write
      {0, 1, 0},         // idle (DAD's)
      {1, 1, 1},         // ack
      {FLOATING, 0, 0},  // halt
  };
  const lines& s = STATUS[static_cast<int>(k)];
  c.io_m = s.io_m, c.s1 = s.s1, c.s0 = s.s0;
  return c;
}

bus_kind kind_of(cycle_kind k) {
  switch (k) {
    case cycle_kind::fetch4:
    case cycle_kind::fetch6: return bus_kind::fetch;
    case cycle_kind::read: return bus_kind::read;
    case cycle_kind::write: return bus_kind::write;
    case cycle_kind::io_read: return bus_kind::io_read;
    case cycle_kind::io_write: return bus_kind::io_write;
    case cycle_kind::idle: return bus_kind::idle;
    case cycle_kind::halt: break;
  }
  return bus_kind::halt;
}

// The bytes the reads find: from memory, noted in s as they are read
// (memory given), or the ones noted so before.
struct reads {
  const machine* memory;
  step_start& s;
  int next = 0;

  std::uint8_t operator()(std::uint16_t a) {
    if (!memory) return next < s.count ? s.read[next++] : 0;
    const std::uint8_t b = memory->read(a);  // the kit's vectors too
    if (s.count < MAX_CYCLES) s.read[s.count++] = b;
    return b;
  }
};

// The instruction's cycles with their addresses; after, when known, the
// machine the instruction left (for IN's byte and the one INR M and DCR M
// write).
instruction_bus walk(const registers& r, reads& read, const machine* after) {
  instruction_bus out;
  const std::uint8_t op = read(r.pc);
  const instruction_family* f = family_of(op);
  const machine_cycles& cycles = cycles_of(op, condition_holds(op, r.f));
  const target t = TARGET[op];
  const int operands = f ? operand_bytes(f->form) : 0;
  const std::uint16_t hl = word(r.h, r.l);
  std::uint8_t bytes[3] = {op, 0, 0};
  int operand = 0, access = 0;  // operand bytes read, and the cycles after them
  for (int k = 0; k < cycles.count; ++k) {
    bus_cycle c = status_of(kind_of(cycles.kind[k]), cycle_tstates(cycles.kind[k]));
    c.has_address = c.has_data = c.kind != bus_kind::idle && c.kind != bus_kind::halt;
    if (k == 0) {
      c.address = r.pc;
      c.data = op;
    } else if (c.kind == bus_kind::read && operand < operands) {
      c.address = static_cast<std::uint16_t>(r.pc + 1 + operand);
      c.data = bytes[++operand] = read(c.address);
    } else if (c.has_address) {
      const std::uint16_t at = word(bytes[2], bytes[1]);
      switch (t) {
        case target::word:
          c.address = static_cast<std::uint16_t>(at + access);
          c.data = c.kind == bus_kind::read ? 0 : access ? r.h : f == SHLD ? r.l : r.a;
          break;
        case target::pair_bd:
          c.address = (op >> PAIR_SHIFT & 1) ? word(r.d, r.e) : word(r.b, r.c);
          c.data = r.a;
          break;
        case target::push: {
          const std::uint16_t sent = pushed(*f, op, r);
          c.address = static_cast<std::uint16_t>(r.sp - 1 - access);
          c.data = static_cast<std::uint8_t>(access ? sent : sent >> 8);
          break;
        }
        case target::pop: c.address = static_cast<std::uint16_t>(r.sp + access); break;
        case target::xthl:
          // Reads SP, SP+1; writes H to SP+1, then L to SP.
          c.address = static_cast<std::uint16_t>(r.sp + (access == 1 || access == 2));
          c.data = access == 2 ? r.h : r.l;
          break;
        case target::port:
          c.address = word(bytes[1], bytes[1]);
          c.data = c.kind == bus_kind::io_read ? (after ? after->a : r.a) : r.a;
          break;
        case target::hl:
          c.address = hl;
          if (f->form == operand_form::reg_reg)
            c.data = reg_by_code(r, op);
          else if (f->form == operand_form::reg_byte)
            c.data = bytes[1];
          else if (after)
            c.data = after->read(hl);  // INR M, DCR M
          break;
        case target::none: break;
      }
      if (c.kind == bus_kind::read) c.data = read(c.address);
      ++access;
    }
    out.cycle[out.count++] = c;
  }
  return out;
}

}  // namespace

instruction_bus bus_of_interrupt(interrupt_line line, std::uint16_t from, std::uint16_t sp, const intr_answer& answer) {
  instruction_bus out;
  auto add = [&out](bus_cycle c) { out.cycle[out.count++] = c; };
  constexpr int FETCH = 6, MEMORY = 3;
  if (line != interrupt_line::intr) {
    bus_cycle restart = status_of(bus_kind::idle, FETCH);
    restart.io_m = 1, restart.s1 = 1, restart.s0 = 1;
    add(restart);
  } else {
    // Each acknowledge latches PC, as a fetch would, and reads with INTA.
    const bool call = answer.opcode == 0xCD;
    const std::uint8_t bytes[3] = {answer.opcode, static_cast<std::uint8_t>(answer.address),
                                   static_cast<std::uint8_t>(answer.address >> 8)};
    for (int k = 0; k < (call ? 3 : 1); ++k) {
      bus_cycle ack = status_of(bus_kind::ack, k == 0 ? FETCH : MEMORY);
      ack.has_address = ack.has_data = true;
      ack.address = from;
      ack.data = bytes[k];
      add(ack);
    }
  }
  for (int k = 0; k < 2; ++k) {
    bus_cycle push = status_of(bus_kind::write, MEMORY);
    push.has_address = push.has_data = true;
    push.address = static_cast<std::uint16_t>(sp - 1 - k);
    push.data = static_cast<std::uint8_t>(k ? from : from >> 8);
    add(push);
  }
  return out;
}

const char* bus_kind_name(bus_kind k) {
  constexpr const char* NAMES[] = {"fetch", "read", "write", "io_read", "io_write", "idle", "ack", "halt"};
  return NAMES[static_cast<int>(k)];
}

step_start step_start_of(const machine& m) {
  step_start s;
  s.regs = m;
  reads from_memory{&m, s};
  walk(m, from_memory, nullptr);
  return s;
}

instruction_bus bus_of_step(const step_start& before, const machine& after) {
  step_start noted = before;
  reads again{nullptr, noted};
  return walk(before.regs, again, &after);
}
