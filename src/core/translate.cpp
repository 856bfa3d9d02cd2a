// The translator: finds the blocks of the program from 2000H by following
// its jumps and calls (and, during the run, wherever a return or PCHL lands)
// and writes them as one WebAssembly function
//
//   block exit
//     loop top
//       dispatch on pc: to block k's code, or to exit when no block starts there
//       block k: guard (the countdown must outlast it), its instructions, its end
//   store the registers back
//
// with the 8085 registers in locals. A short subroutine is written again
// into the block of each call that names it. Code the program rewrites is
// translated again, its rewritten operands then read from memory as the
// code runs. The result and flag rules are alu.h's,
// written again as WebAssembly; S, Z and P come from alu.h's own table,
// INR's and DCR's flags from tables made with alu::inr and alu::dcr, and
// DAA from one made with alu::daa. Every check that can stop an
// instruction comes before anything of it is changed, so a stop leaves the
// state as it was before that instruction and the interpreter carries it out.
#include "core/translate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/alu.h"
#include "core/memory.h"
#include "core/opcodes.h"
#include "platform/native_code.h"

namespace translation {

// The desktop's own run mode interprets the 8085 directly, far faster
// than its host for translated code runs that code.
#ifdef __wasm__
bool enabled = true;
#else
bool enabled = false;
#endif

namespace {

constexpr unsigned PROG_SIZE = PROG_END - PROG_START + 1;
// A block that outlasts the countdown ends it early, by fewer instructions
// than this; the cap on all blocks (which may overlap) bounds the module.
constexpr unsigned MAX_BLOCK = 48;
constexpr unsigned MAX_TRANSLATED = 16384;
// Entries found only while running, and code the program rewrote, are
// translated again only once the run has carried out this many instructions
// for each one the last translation holds: writing and compiling a module
// costs about that much, so a run never spends most of its time on it.
constexpr unsigned WORTH = 4096;
constexpr unsigned MAX_ADDED = 1024;
// A subroutine this short (and its RET) is written into the code of a call
// that names it, so that the call and the return cost no dispatch.
constexpr unsigned MAX_INLINED = 8;
// A return first tries this many of the places its subroutine's calls
// return to, found by following it this many blocks from each call.
constexpr unsigned MAX_GUESSED = 4, MAX_FOLLOWED = 64;
// A block this short that a jump or a block's end goes back to is written
// again at that place rather than reached by the dispatch.
constexpr unsigned MAX_COPIED = 4;

// Tables the generated code reads, in the program's own memory.
std::uint16_t entry_of[PROG_SIZE];  // 1 + the number of the block starting there; 0: none
// 1 where a store may go ahead: inside the window and not translated code.
// One entry more, for the high byte of a word stored at FFFFH.
std::uint8_t writable[0x10001];

// DAA's result | its flags << 8, by A | CY << 8 | AC << 9 (no other flag counts).
constexpr std::array<std::uint16_t, 1024> make_daa_of() {
  std::array<std::uint16_t, 1024> t{};
  for (unsigned k = 0; k < t.size(); ++k) {
    std::uint8_t f = static_cast<std::uint8_t>((k & 0x100 ? alu::FCY : 0) | (k & 0x200 ? alu::FAC : 0));
    const std::uint8_t r = alu::daa(static_cast<std::uint8_t>(k), f);
    t[k] = static_cast<std::uint16_t>(r | f << 8);
  }
  return t;
}
constexpr std::array<std::uint16_t, 1024> daa_of = make_daa_of();

// INR's (up) or DCR's flags but CY, by the result, from alu's own rules.
std::array<std::uint8_t, 256> make_step_flags(bool up) {
  std::array<std::uint8_t, 256> t{};
  for (unsigned r = 0; r < t.size(); ++r) {
    std::uint8_t f = 0;
    if (up) alu::inr(static_cast<std::uint8_t>(r - 1), f);
    else alu::dcr(static_cast<std::uint8_t>(r + 1), f);
    t[r] = f;
  }
  return t;
}
const std::array<std::uint8_t, 256> inr_flags = make_step_flags(true), dcr_flags = make_step_flags(false);

// Bytes the translated code holds as they were (opcodes, and operands the
// program has not rewritten): a store there ends the translated run.
bool fixed[PROG_SIZE];
// How often a byte of translated code has been found rewritten (up to 2):
// an operand rewritten once is read from memory when its instruction runs,
// an opcode rewritten twice is left to the interpreter.
std::uint8_t rewritten[PROG_SIZE];
std::uint8_t translated_bytes[PROG_SIZE];
struct byte_range {
  unsigned from, to;  // offsets from 2000H, to not included
};
std::vector<byte_range> code_ranges;
bool have_translation = false, translated_nop_pause = false;
std::vector<unsigned> added_entries;
bool entry_added = false;          // since the last translation
std::uint64_t next_translation_at;  // instructions into the run
unsigned translated_count;          // instructions in the last translation

unsigned address_of(const void* p) { return native_address(p); }
std::uint8_t byte_at(unsigned addr) { return mem[addr - MEM_BASE]; }

// ---- The program's blocks ----

// call_inline pushes its return address and goes on with the subroutine's
// code; ret_inline and ret_if_inline go on after that call when they pop
// that address.
enum class kind {
  plain, stop, jump, jump_if, call, call_if, ret, ret_if, pchl, call_inline, ret_inline, ret_if_inline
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

unsigned length_of(std::uint8_t op) { return static_cast<unsigned>(instruction_length(op)); }

bool has_target(kind k) { return k == kind::jump || k == kind::jump_if || k == kind::call || k == kind::call_if; }

kind kind_of(std::uint8_t op, bool nop_pause) {
  const opcode_info& i = OPCODES[op];
  if (op == OP_NOP && nop_pause) return kind::stop;  // the interpreter takes the pause
  switch (i.flow) {
    case flow_kind::stop: return kind::stop;
    case flow_kind::jump: return i.length == 1 ? kind::pchl : i.conditional ? kind::jump_if : kind::jump;
    case flow_kind::call: return i.conditional ? kind::call_if : kind::call;
    case flow_kind::ret: return i.conditional ? kind::ret_if : kind::ret;
    default: return kind::plain;
  }
}

// The forms whose operand is data rather than an address (MVI, LXI, the
// immediate ALU forms, IN, OUT): the translated code can read it as it runs.
bool reads_operand_late(std::uint8_t op) {
  if (OPCODES[op].family == NO_FAMILY) return false;
  const operand_form f = FAMILIES[OPCODES[op].family].form;
  return f == operand_form::reg_byte || f == operand_form::pair_word || f == operand_form::byte;
}

insn decode(unsigned addr, bool nop_pause) {
  insn i{addr, 0, byte_at(addr), 0, 0, kind::stop};
  i.length = length_of(i.op);
  // An instruction that steps past 2FFFH ends the run, and one whose operand
  // lies in the data area can change under it: both are the interpreter's.
  if (addr + i.length > PROG_END) return i;
  if (rewritten[addr - PROG_START] > 1) return i;
  for (unsigned k = 1; k < i.length; ++k) i.rewritable |= rewritten[addr + k - PROG_START] != 0;
  if (i.rewritable && !reads_operand_late(i.op)) return i;
  if (i.length > 1) i.lo = byte_at(addr + 1);
  if (i.length > 2) i.hi = byte_at(addr + 2);
  i.k = kind_of(i.op, nop_pause);
  if (has_target(i.k) && !in_program(i.word())) i.k = kind::stop;  // an illegal jump
  return i;
}

// Whether the instruction may write memory or move SP: after one, a
// subroutine's return address may not be where its call put it.
bool may_move_return(std::uint8_t op) {
  switch (op) {
    case 0x02: case 0x12: case 0x22: case 0x32:  // STAX B, STAX D, SHLD, STA
    case 0x34: case 0x35: case 0x36:             // INR M, DCR M, MVI M
    case 0x31: case 0x33: case 0x3B:             // LXI SP, INX SP, DCX SP
    case 0xE3: case 0xF9:                        // XTHL, SPHL
      return true;
    default:
      return (op >= 0x70 && op <= 0x77) || (op & 0xCB) == 0xC1;  // MOV M,r; PUSH, POP
  }
}

void mark_fixed(const insn& i) {
  fixed[i.addr - PROG_START] = true;
  if (!i.rewritable)
    for (unsigned k = 1; k < i.length; ++k) fixed[i.addr + k - PROG_START] = true;
}

class program_blocks {
 public:
  std::vector<block> blocks;

  program_blocks(bool nop_pause, const std::vector<unsigned>& entries) : nop_pause_(nop_pause) {
    std::memset(entry_of, 0, sizeof entry_of);
    std::memset(fixed, 0, sizeof fixed);
    std::vector<unsigned> work(entries.rbegin(), entries.rend());
    work.push_back(PROG_START);
    unsigned translated = 0;
    while (!work.empty() && translated < MAX_TRANSLATED) {
      const unsigned at = work.back();
      work.pop_back();
      if (entry_of[at - PROG_START]) continue;
      blocks.push_back(read_block(at, work));
      entry_of[at - PROG_START] = static_cast<std::uint16_t>(blocks.size());
      translated += static_cast<unsigned>(blocks.back().body.size());
    }
    count = translated;
    guess_returns();
  }
  unsigned count = 0;  // instructions translated
  // By block: where a return that ends it most likely goes.
  std::vector<std::vector<unsigned>> returns;

 private:
  bool nop_pause_;

  // Targets go on the work list with the block's fall-through last, so that
  // it is read next and its code can follow this block's without a jump.
  block read_block(unsigned at, std::vector<unsigned>& work) const {
    block b{at, {}, tail::go_to, at};
    unsigned pc = at;
    for (;;) {
      if (b.body.size() == MAX_BLOCK || (pc != at && entry_of[pc - PROG_START])) {
        b.next = pc;
        work.push_back(pc);
        return b;
      }
      insn i = decode(pc, nop_pause_);
      if (i.k == kind::stop) {
        b.end = tail::stop_at;
        b.next = pc;
        // The run goes on after a NOP's pause.
        if (i.op == OP_NOP && pc + 1 <= PROG_END) work.push_back(pc + 1);
        return b;
      }
      const unsigned after = pc + i.length;
      if (i.k == kind::call) {
        const inlining in = inline_call(b, i);
        if (in == inlining::done) {
          pc = after;
          continue;
        }
        // The call begins the next block, which has room for the subroutine.
        if (in == inlining::no_room && !b.body.empty()) {
          b.next = pc;
          work.push_back(pc);
          return b;
        }
      }
      // A computed jump whose address was just loaded is a plain jump.
      if (i.k == kind::pchl && !b.body.empty() && b.body.back().op == 0x21 && !b.body.back().rewritable &&
          in_program(b.body.back().word())) {
        i.k = kind::jump;
        i.lo = b.body.back().lo, i.hi = b.body.back().hi;
      }
      b.body.push_back(i);
      mark_fixed(i);
      switch (i.k) {
        case kind::plain:
          pc = after;
          continue;
        case kind::jump:
          work.push_back(i.word());
          b.end = tail::none;
          return b;
        case kind::call:
          work.push_back(after);
          work.push_back(i.word());
          b.end = tail::none;
          return b;
        case kind::ret:
        case kind::pchl:
          b.end = tail::none;
          return b;
        case kind::jump_if:
        case kind::call_if:
          work.push_back(i.word());
          [[fallthrough]];
        default:  // ret_if
          b.next = after;
          work.push_back(after);
          return b;
      }
    }
  }

  // A return that ends a block reached from a call's subroutine (by jumps,
  // the blocks after it, and after the calls it makes) is likely to go back
  // to that call: its code can then go on there without the dispatch.
  void guess_returns() {
    returns.assign(blocks.size(), {});
    std::vector<unsigned> seen(blocks.size(), 0), work;
    unsigned walk = 0;
    for (const block& caller : blocks)
      for (const insn& call : caller.body) {
        if (call.k != kind::call && call.k != kind::call_if) continue;
        ++walk;
        work.assign(1, entry_of[call.word() - PROG_START]);
        for (unsigned followed = 0; !work.empty() && followed < MAX_FOLLOWED;) {
          const unsigned number = work.back();
          work.pop_back();
          if (!number || seen[number - 1] == walk) continue;
          seen[number - 1] = walk, ++followed;
          const block& b = blocks[number - 1];
          if (b.end == tail::go_to) work.push_back(entry_of[b.next - PROG_START]);
          if (b.body.empty()) continue;
          const insn& last = b.body.back();
          const unsigned back = call.addr + call.length;
          std::vector<unsigned>& guesses = returns[number - 1];
          if ((last.k == kind::ret || last.k == kind::ret_if) && guesses.size() < MAX_GUESSED &&
              std::find(guesses.begin(), guesses.end(), back) == guesses.end())
            guesses.push_back(back);
          if (last.k == kind::jump || last.k == kind::jump_if) work.push_back(entry_of[last.word() - PROG_START]);
          if (last.k == kind::call) work.push_back(entry_of[last.addr + last.length - PROG_START]);
        }
      }
  }

  enum class inlining { done, no_room, not_short };

  // Writes a short subroutine into the block after its call: plain
  // instructions and conditional returns, then a RET, room for them in the
  // block.
  inlining inline_call(block& b, const insn& call) const {
    std::vector<insn> code;
    unsigned pc = call.word();
    bool sure = true;
    for (;;) {
      if (code.size() == MAX_INLINED) return inlining::not_short;
      insn i = decode(pc, nop_pause_);
      if (i.k == kind::ret && i.op == 0xC9) {
        i.k = kind::ret_inline;
        i.back = call.addr + call.length;
        i.back_sure = sure;
        code.push_back(i);
        break;
      }
      if (i.k == kind::ret_if) {
        i.k = kind::ret_if_inline;
        i.back = call.addr + call.length;
        i.back_sure = sure;
      } else if (i.k != kind::plain) {
        return inlining::not_short;
      }
      sure = sure && !may_move_return(i.op);
      code.push_back(i);
      pc += i.length;
    }
    if (b.body.size() + code.size() + 1 > MAX_BLOCK) return inlining::no_room;
    insn pushes = call;
    pushes.k = kind::call_inline;
    b.body.push_back(pushes);
    mark_fixed(pushes);
    for (const insn& i : code) {
      b.body.push_back(i);
      mark_fixed(i);
    }
    return inlining::done;
  }
};

// ---- WebAssembly ----

enum : std::uint8_t {
  OP_BLOCK = 0x02, OP_LOOP = 0x03, OP_IF = 0x04, OP_END = 0x0B, OP_BR = 0x0C,
  OP_BR_TABLE = 0x0E, OP_GET = 0x20, OP_SET = 0x21, OP_TEE = 0x22, OP_LOAD = 0x28, OP_LOAD8 = 0x2D,
  OP_LOAD16 = 0x2F, OP_STORE = 0x36, OP_STORE8 = 0x3A, OP_STORE16 = 0x3B, OP_CONST = 0x41, OP_EQZ = 0x45, OP_EQ = 0x46,
  OP_LE_U = 0x4D, OP_GE_U = 0x4F, OP_ADD = 0x6A, OP_SUB = 0x6B, OP_AND = 0x71, OP_OR = 0x72,
  OP_XOR = 0x73, OP_SHL = 0x74, OP_SHR_U = 0x76, TYPE_I32 = 0x7F, TYPE_NONE = 0x40,
};

// The generated function's parameter and locals.
enum local : std::uint8_t { STATE, A, F, BC, DE, HL, SP, PC, CD, TS, X, V, R, W, LOCALS_AFTER };

void put_uleb(std::vector<std::uint8_t>& b, std::uint32_t v) {
  do {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    b.push_back(v ? byte | 0x80 : byte);
  } while (v);
}

void put_sleb(std::vector<std::uint8_t>& b, std::int32_t v) {
  for (;;) {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;  // arithmetic
    const bool done = (v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40));
    b.push_back(done ? byte : byte | 0x80);
    if (done) return;
  }
}

// A function body, with the nesting it is at: a label is the depth just
// inside the construct it names.
class body {
 public:
  std::vector<std::uint8_t> b;

  void op(std::uint8_t o) { b.push_back(o); }
  void get(local l) { op(OP_GET), op(l); }
  void set(local l) { op(OP_SET), op(l); }
  void tee(local l) { op(OP_TEE), op(l); }
  void c(std::int32_t v) { op(OP_CONST), put_sleb(b, v); }
  void mem_op(std::uint8_t o, unsigned align, unsigned offset) { op(o), put_uleb(b, align), put_uleb(b, offset); }
  void load8(unsigned offset) { mem_op(OP_LOAD8, 0, offset); }
  void load16(unsigned offset) { mem_op(OP_LOAD16, 1, offset); }
  void store8(unsigned offset) { mem_op(OP_STORE8, 0, offset); }
  // A word as the 8085 keeps it, low byte first, at any address (so alignment 1).
  void load_word(unsigned offset) { mem_op(OP_LOAD16, 0, offset); }
  void store_word(unsigned offset) { mem_op(OP_STORE16, 0, offset); }
  int open(std::uint8_t construct) {
    op(construct), op(TYPE_NONE);
    return ++depth_;
  }
  void end() { op(OP_END), --depth_; }
  void br(int label) { op(OP_BR), put_uleb(b, depth_ - label); }

 private:
  int depth_ = 0;
};

class writer {
 public:
  explicit writer(const program_blocks& p) : blocks_(p.blocks), returns_(p.returns) {}

  std::vector<std::uint8_t> module() {
    function_body();
    std::vector<std::uint8_t> m{0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
    section(m, 1, {1, 0x60, 1, TYPE_I32, 0});                                    // (func (param i32))
    section(m, 2, {1, 3, 'e', 'n', 'v', 6, 'm', 'e', 'm', 'o', 'r', 'y', 2, 0, 1});  // env.memory
    section(m, 3, {1, 0});
    section(m, 7, {1, 3, 'r', 'u', 'n', 0, 0});
    std::vector<std::uint8_t> code{1};
    std::vector<std::uint8_t> f{1};
    put_uleb(f, LOCALS_AFTER - 1);
    f.push_back(TYPE_I32);
    f.insert(f.end(), w_.b.begin(), w_.b.end());
    put_uleb(code, static_cast<std::uint32_t>(f.size()));
    code.insert(code.end(), f.begin(), f.end());
    section(m, 10, code);
    return m;
  }

 private:
  const std::vector<block>& blocks_;
  const std::vector<std::vector<unsigned>>& returns_;
  body w_;
  int exit_ = 0, top_ = 0, self_ = 0;
  const block* b_ = nullptr;
  unsigned k_ = 0;  // the number of the block being written
  int inlined_ = 0;  // the construct of the subroutine written in, while in it
  bool copying_ = false;  // writing a copy of an earlier block
  const std::vector<unsigned>* guesses_ = nullptr;  // where the block's return may go
  bool loops_ = false;  // the block is a loop: it jumps to its own start
  unsigned index_ = 0;  // of the instruction being written, in its block
  const unsigned mem_ = address_of(mem);  // mem[0], address 2000H
  const unsigned window_ = mem_ - MEM_BASE;  // add an 8085 address inside the window
  const unsigned szp_ = address_of(alu::szp.data());

  static void section(std::vector<std::uint8_t>& m, std::uint8_t id, const std::vector<std::uint8_t>& content) {
    m.push_back(id);
    put_uleb(m, static_cast<std::uint32_t>(content.size()));
    m.insert(m.end(), content.begin(), content.end());
  }

  // The state's words in order, each 4 bytes on from the one before.
  static constexpr local state_field[] = {A, F, BC, DE, HL, SP, PC, CD, TS};
  static_assert(offsetof(state, tstates) == 4 * (std::size(state_field) - 1));

  void function_body() {
    for (unsigned k = 0; k < std::size(state_field); ++k)
      w_.get(STATE), w_.mem_op(OP_LOAD, 2, 4 * k), w_.set(state_field[k]);
    exit_ = w_.open(OP_BLOCK);
    top_ = w_.open(OP_LOOP);
    const unsigned n = static_cast<unsigned>(blocks_.size());
    for (unsigned k = 0; k <= n; ++k) w_.open(OP_BLOCK);
    w_.get(PC), w_.c(PROG_START), w_.op(OP_SUB), w_.c(1), w_.op(OP_SHL), w_.load16(address_of(entry_of));
    w_.op(OP_BR_TABLE), put_uleb(w_.b, n + 1);
    for (unsigned k = 0; k <= n; ++k) put_uleb(w_.b, k);
    put_uleb(w_.b, 0);
    w_.end();
    stop_for(stop_reason::no_block);
    for (unsigned k = 0; k < n; ++k) {
      w_.end();
      write_block(k);
    }
    w_.end();
    w_.end();
    for (unsigned k = 0; k < std::size(state_field); ++k)
      w_.get(STATE), w_.get(state_field[k]), w_.mem_op(OP_STORE, 2, 4 * k);
    w_.op(OP_END);
  }

  // Leaves the run with the reason in the state (the caller puts
  // stop_reason::interpreter there).
  void stop_for(stop_reason why) {
    w_.get(STATE), w_.c(static_cast<std::int32_t>(why)), w_.mem_op(OP_STORE, 2, offsetof(state, stop));
    w_.br(exit_);
  }

  static bool jumps_to_itself(const block& b) {
    return std::any_of(b.body.begin(), b.body.end(),
                       [&](const insn& i) { return has_target(i.k) && i.word() == b.start; });
  }

  unsigned count() const { return static_cast<unsigned>(b_->body.size()); }

  void write_block(unsigned k) {
    k_ = k;
    write_code(blocks_[k], true);
  }

  // A block's code in its place (k_), or copied into the code of block k_,
  // where a jump back to it would otherwise take the dispatch.
  void write_code(const block& b, bool in_place) {
    const block* const outer = b_;
    const bool outer_loops = loops_;
    const unsigned outer_index = index_;
    const int outer_inlined = inlined_;
    const std::vector<unsigned>* const outer_guesses = guesses_;
    b_ = &b;
    guesses_ = &returns_[static_cast<std::size_t>(&b - blocks_.data())];
    loops_ = in_place && jumps_to_itself(*b_);
    if (loops_) self_ = w_.open(OP_LOOP);
    const unsigned n = count();
    if (n) {
      w_.get(CD), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_LE_U), w_.open(OP_IF);
      w_.c(static_cast<std::int32_t>(b_->start)), w_.set(PC);
      stop_for(stop_reason::countdown);
      w_.end();
      w_.get(CD), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_SUB), w_.set(CD);
      add_states(states_from(0));
    }
    for (index_ = 0; index_ < n; ++index_) write(b_->body[index_]);
    switch (b_->end) {
      case tail::stop_at:
        w_.c(static_cast<std::int32_t>(b_->next)), w_.set(PC), w_.br(exit_);
        break;
      case tail::go_to:
        if (in_place && k_ + 1 < blocks_.size() && blocks_[k_ + 1].start == b_->next) break;  // its code comes next
        go_to(b_->next);
        break;
      case tail::none:
        break;
    }
    if (loops_) w_.end();
    b_ = outer, loops_ = outer_loops, index_ = outer_index, inlined_ = outer_inlined, guesses_ = outer_guesses;
  }

  // Clock states of the block's instructions from the k-th on, as they are
  // when every condition holds (the way a loop goes back); a conditional
  // one takes its extra back on the way on where its condition fails.
  unsigned states_from(unsigned k) const {
    unsigned n = 0;
    for (; k < count(); ++k) n += tstates(b_->body[k].op, true);
    return n;
  }
  void add_states(unsigned n) {
    if (n) w_.get(TS), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_ADD), w_.set(TS);
  }
  void take_back_states(unsigned n) {
    if (n) w_.get(TS), w_.c(static_cast<std::int32_t>(n)), w_.op(OP_SUB), w_.set(TS);
  }
  static unsigned taken_extra(const insn& i) {
    return static_cast<unsigned>(tstates(i.op, true) - tstates(i.op, false));
  }

  // Hands the current instruction to the interpreter: nothing of it is done,
  // and the countdown and the clock get back what the block took for it and
  // the rest.
  void stop() {
    w_.c(static_cast<std::int32_t>(b_->body[index_].addr)), w_.set(PC);
    w_.get(CD), w_.c(static_cast<std::int32_t>(count() - index_)), w_.op(OP_ADD), w_.set(CD);
    w_.get(TS), w_.c(static_cast<std::int32_t>(states_from(index_))), w_.op(OP_SUB), w_.set(TS);
    w_.br(exit_);
  }
  // Stops when the condition on the stack holds.
  void stop_if() {
    w_.open(OP_IF);
    stop();
    w_.end();
  }

  // A block written later starts right after the end of a construct still
  // open here: the way there is one branch. Earlier ones go by the dispatch.
  void go_to(unsigned target) {
    if (target == b_->start && loops_) {
      w_.br(self_);
      return;
    }
    const unsigned number = entry_of[target - PROG_START];
    if (number > k_ + 1) {
      w_.br(top_ + static_cast<int>(blocks_.size()) - static_cast<int>(number - 1));
      return;
    }
    // A short block earlier on is written again here, once.
    if (number && !copying_ && blocks_[number - 1].body.size() <= MAX_COPIED) {
      copying_ = true;
      write_code(blocks_[number - 1], false);
      copying_ = false;
      return;
    }
    w_.c(static_cast<std::int32_t>(target)), w_.set(PC), w_.br(top_);
  }

  // ---- Registers ----

  static local pair_of(unsigned r) { return r < 2 ? BC : r < 4 ? DE : HL; }
  void get_reg(unsigned r) {
    if (r == 7) return w_.get(A);
    w_.get(pair_of(r));
    if (r % 2 == 0) w_.c(8), w_.op(OP_SHR_U);
    else w_.c(0xFF), w_.op(OP_AND);
  }
  // From the byte on the stack.
  void set_reg(unsigned r) {
    if (r == 7) return w_.set(A);
    const local p = pair_of(r);
    if (r % 2 == 0) w_.c(8), w_.op(OP_SHL), w_.get(p), w_.c(0xFF);
    else w_.get(p), w_.c(0xFF00);
    w_.op(OP_AND), w_.op(OP_OR), w_.set(p);
  }
  static local rp_of(unsigned rp) {
    static constexpr local pairs[] = {BC, DE, HL, SP};
    return pairs[rp];
  }

  // ---- Operands ----

  // The instruction's byte or word operand onto the stack.
  void operand8(const insn& i) {
    if (!i.rewritable) return w_.c(i.lo);
    w_.c(static_cast<std::int32_t>(i.addr + 1)), w_.load8(window_);
  }
  void operand16(const insn& i) {
    if (!i.rewritable) return w_.c(static_cast<std::int32_t>(i.word()));
    w_.c(static_cast<std::int32_t>(i.addr + 1)), w_.mem_op(OP_LOAD16, 0, window_);
  }

  // ---- Memory ----

  // The byte at the address in l, which must lie inside the window.
  void read_at(local l) {
    w_.get(l), w_.c(MEM_BASE), w_.op(OP_SUB), w_.tee(X), w_.c(MEM_SIZE), w_.op(OP_GE_U);
    stop_if();
    w_.get(X), w_.load8(mem_);
  }
  // X := the address in l, which a store must be able to take; a store is then
  // X, value, store8(window_).
  void check_store(local l) {
    w_.get(l), w_.tee(X), w_.load8(address_of(writable)), w_.op(OP_EQZ);
    stop_if();
  }
  // X := the address of a word held at SP or pushed below it, both bytes checked.
  void check_word(bool below, bool for_store) {
    w_.get(SP);
    if (below) w_.c(2), w_.op(OP_SUB), w_.c(0xFFFF), w_.op(OP_AND);
    w_.tee(X);
    if (for_store) {
      both_writable();
    } else {
      w_.c(MEM_BASE), w_.op(OP_SUB), w_.c(MEM_SIZE - 1), w_.op(OP_GE_U);
    }
    stop_if();
  }
  // Not 0 unless a store may go ahead at both X and X + 1 (each flag 0 or 1).
  void both_writable() { w_.load_word(address_of(writable)), w_.c(0x0101), w_.op(OP_XOR); }
  // Stores the pair's bytes at X (low) and X + 1 (high), then SP := X.
  void push_pair(local p) {
    check_word(true, true);
    w_.get(X), w_.get(p), w_.store_word(window_);
    w_.get(X), w_.set(SP);
  }
  // The word at SP onto the stack; SP after it.
  void pop_word() {
    check_word(false, false);
    w_.get(X), w_.load_word(window_);
  }
  void sp_up() { w_.get(SP), w_.c(2), w_.op(OP_ADD), w_.c(0xFFFF), w_.op(OP_AND), w_.set(SP); }

  // ---- Flags and the ALU ----

  void szp() { w_.load8(szp_); }
  // R := the byte on the stack plus delta, flags as INR or DCR.
  void inr_dcr(std::int32_t delta) {
    w_.c(delta), w_.op(OP_ADD), w_.c(0xFF), w_.op(OP_AND), w_.set(R);
    w_.get(F), w_.c(alu::FCY), w_.op(OP_AND), w_.get(R);
    w_.load8(address_of(delta > 0 ? inr_flags.data() : dcr_flags.data())), w_.op(OP_OR), w_.set(F);
  }
  // ADD ADC SUB SBB ANA XRA ORA CMP on A and the byte on the stack.
  void alu_op(unsigned k) {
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
  void condition(unsigned cc) {
    static constexpr std::uint8_t bit[] = {alu::FZ, alu::FCY, alu::FP, alu::FS};
    w_.get(F), w_.c(bit[cc / 2]), w_.op(OP_AND);
    if (cc % 2 == 0) w_.op(OP_EQZ);
  }
  // A rotation: CY := the bit leaving A (taken before A changes).
  void rotate(std::uint8_t op) {
    const bool left = op == 0x07 || op == 0x17, through_carry = op == 0x17 || op == 0x1F;
    w_.get(F), w_.c(alu::FCY), w_.op(OP_AND), w_.set(W);  // the old CY
    w_.get(F), w_.c(0xFF ^ alu::FCY), w_.op(OP_AND), w_.get(A);
    if (left) w_.c(7), w_.op(OP_SHR_U);
    else w_.c(1), w_.op(OP_AND);
    w_.op(OP_OR), w_.set(F);
    // The bit entering A: the old CY, or the bit that left.
    if (through_carry) w_.get(W);
    else w_.get(F), w_.c(alu::FCY), w_.op(OP_AND);
    if (left) w_.get(A), w_.c(1), w_.op(OP_SHL), w_.op(OP_OR), w_.c(0xFF), w_.op(OP_AND), w_.set(A);
    else w_.c(7), w_.op(OP_SHL), w_.get(A), w_.c(1), w_.op(OP_SHR_U), w_.op(OP_OR), w_.set(A);
  }

  // ---- Control ----

  void push_return(const insn& i) {
    check_word(true, true);
    const unsigned back = i.addr + 3;
    w_.get(X), w_.c(static_cast<std::int32_t>(back)), w_.store_word(window_);
    w_.get(X), w_.set(SP);
  }
  void call_to(const insn& i) {
    push_return(i);
    go_to(i.word());
  }
  // A subroutine written into its caller's block is a construct of its own,
  // so that a conditional return can leave it for the code after the call.
  void call_inline(const insn& i) {
    push_return(i);
    inlined_ = w_.open(OP_BLOCK);
  }
  // A return of such a subroutine: on after the call when it pops the address
  // that call pushed (certain when nothing between could have moved it),
  // else an ordinary return that leaves the rest of the block undone.
  void inline_return(const insn& i) {
    if (!i.back_sure) {
      pop_word();
      w_.tee(W), w_.c(static_cast<std::int32_t>(i.back)), w_.op(OP_XOR), w_.open(OP_IF);
      w_.get(W);
      jump_to_w();
      sp_up();
      w_.get(CD), w_.c(static_cast<std::int32_t>(count() - index_ - 1)), w_.op(OP_ADD), w_.set(CD);
      take_back_states(states_from(index_ + 1));
      w_.get(W), w_.set(PC), w_.br(top_);
      w_.end();
    }
    sp_up();
  }
  void ret_inline(const insn& i) {
    inline_return(i);
    w_.end();
  }
  // Taken, it skips the rest of the subroutine, up to its RET.
  void ret_if_inline(const insn& i, unsigned cc) {
    unsigned last = index_ + 1;
    while (b_->body[last].k != kind::ret_inline) ++last;
    condition(cc);
    w_.open(OP_IF);
    inline_return(i);
    w_.get(CD), w_.c(static_cast<std::int32_t>(last - index_)), w_.op(OP_ADD), w_.set(CD);
    take_back_states(states_from(index_ + 1) - states_from(last + 1));
    w_.br(inlined_);
    w_.end();
    take_back_states(taken_extra(i));
  }
  // To the address on the stack, once it is known to be inside the program.
  void jump_to_w() {
    w_.tee(W), w_.c(PROG_START), w_.op(OP_SUB), w_.c(PROG_SIZE), w_.op(OP_GE_U);
    stop_if();
  }
  void ret() {
    pop_word();
    jump_to_w();
    sp_up();
    for (unsigned back : *guesses_) {
      const unsigned number = entry_of[back - PROG_START];
      if (number <= k_ + 1) continue;  // an earlier block: by the dispatch
      w_.get(W), w_.c(static_cast<std::int32_t>(back)), w_.op(OP_EQ), w_.open(OP_IF);
      go_to(back);
      w_.end();
    }
    w_.get(W), w_.set(PC), w_.br(top_);
  }

  // ---- One instruction ----

  void write(const insn& i) {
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
      if (s == 6) read_at(HL);
      else get_reg(s);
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
  void write_low(const insn& i, unsigned d, unsigned rp) {
    const std::uint8_t op = i.op;
    switch (op & 0x0F) {
      case 0x01:  // LXI
        operand16(i), w_.set(rp_of(rp));
        return;
      case 0x03:  // INX
      case 0x0B:  // DCX
        w_.get(rp_of(rp)), w_.c(1), w_.op(op & 0x08 ? OP_SUB : OP_ADD), w_.c(0xFFFF), w_.op(OP_AND),
            w_.set(rp_of(rp));
        return;
      case 0x09:  // DAD
        w_.get(HL), w_.get(rp_of(rp)), w_.op(OP_ADD), w_.tee(W), w_.c(0xFFFF), w_.op(OP_AND), w_.set(HL);
        w_.get(F), w_.c(0xFF ^ alu::FCY), w_.op(OP_AND), w_.get(W), w_.c(16), w_.op(OP_SHR_U), w_.op(OP_OR),
            w_.set(F);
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
        w_.c(1), w_.op(OP_SHL), w_.load16(address_of(daa_of.data())), w_.tee(W), w_.c(0xFF), w_.op(OP_AND), w_.set(A);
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
  void write_direct(const insn& i) {
    const unsigned at = i.word(), at1 = (at + 1) & 0xFFFF;
    const bool word = i.op == 0x22 || i.op == 0x2A, stores = i.op == 0x22 || i.op == 0x32;
    const bool fine = stores ? writable[at] && (!word || writable[at1]) : in_window(at) && (!word || in_window(at1));
    if (!fine) return stop();
    switch (i.op) {
      case 0x22:  // at + 1 is at1 here: FFFFH's next byte is never fine
        w_.c(static_cast<std::int32_t>(at)), w_.get(HL), w_.store_word(window_);
        return;
      case 0x2A:
        w_.c(static_cast<std::int32_t>(at)), w_.load_word(window_), w_.set(HL);
        return;
      case 0x32:
        w_.c(static_cast<std::int32_t>(at)), w_.get(A), w_.store8(window_);
        return;
      default:
        w_.c(static_cast<std::int32_t>(at)), w_.load8(window_), w_.set(A);
        return;
    }
  }

  // C0H-FFH, the immediate ALU forms apart.
  void write_high(const insn& i, unsigned cc, unsigned rp) {
    const std::uint8_t op = i.op;
    switch (i.k) {
      case kind::jump:
        return go_to(i.word());
      case kind::jump_if:
        condition(cc);
        w_.open(OP_IF);
        go_to(i.word());
        w_.end();
        return take_back_states(taken_extra(i));
      case kind::call:
        return call_to(i);
      case kind::call_inline:
        return call_inline(i);
      case kind::ret_inline:
        return ret_inline(i);
      case kind::ret_if_inline:
        return ret_if_inline(i, cc);
      case kind::call_if:
        condition(cc);
        w_.open(OP_IF);
        call_to(i);
        w_.end();
        return take_back_states(taken_extra(i));
      case kind::ret:
        return ret();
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
      default:
        break;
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
};

void mark_writable() {
  for (unsigned a = 0; a < 0x10000; ++a)
    writable[a] = in_window(a) && !(in_program(a) && fixed[a - PROG_START]);
  writable[0x10000] = 0;
}

void keep_code_bytes() {
  code_ranges.clear();
  for (unsigned k = 0; k < PROG_SIZE; ++k) {
    if (!fixed[k]) continue;
    if (!code_ranges.empty() && code_ranges.back().to == k) ++code_ranges.back().to;
    else code_ranges.push_back({k, k + 1});
  }
  std::memcpy(translated_bytes, mem + (PROG_START - MEM_BASE), PROG_SIZE);
}

// Counts the held bytes the program has rewritten since they were translated.
void note_rewritten() {
  for (const byte_range& r : code_ranges)
    for (unsigned k = r.from; k < r.to; ++k)
      if (mem[PROG_START - MEM_BASE + k] != translated_bytes[k] && rewritten[k] < 2) ++rewritten[k];
}

}  // namespace

bool intact() {
  if (!have_translation) return false;
  for (const byte_range& r : code_ranges)
    if (std::memcmp(mem + (PROG_START - MEM_BASE) + r.from, translated_bytes + r.from, r.to - r.from)) return false;
  return true;
}

bool starts_block(unsigned addr) { return in_program(addr) && entry_of[addr - PROG_START]; }

namespace {

bool translate(bool nop_pause, std::uint64_t done) {
  have_translation = false;
  entry_added = false;
  const program_blocks program(nop_pause, added_entries);
  mark_writable();
  keep_code_bytes();
  const std::vector<std::uint8_t> m = writer(program).module();
  have_translation = load_native_code(m.data(), m.size());
  translated_nop_pause = nop_pause;
  translated_count = program.count;
  next_translation_at = done + std::uint64_t{WORTH} * translated_count;
  return have_translation;
}

}  // namespace

bool prepare(bool nop_pause) {
  if (!enabled) return false;
  if (have_translation && translated_nop_pause == nop_pause && intact()) {
    next_translation_at = std::uint64_t{WORTH} * translated_count;
    return true;
  }
  added_entries.clear();
  std::memset(rewritten, 0, sizeof rewritten);
  return translate(nop_pause, 0);
}

void reached(unsigned addr) {
  if (!in_program(addr) || entry_of[addr - PROG_START] || added_entries.size() == MAX_ADDED ||
      std::find(added_entries.begin(), added_entries.end(), addr) != added_entries.end())
    return;
  added_entries.push_back(addr);
  entry_added = true;
}

bool translate_again(std::uint64_t done) {
  const bool changed = have_translation && !intact();
  if (!(changed || entry_added) || done < next_translation_at) return false;
  if (changed) note_rewritten();
  return translate(translated_nop_pause, done);
}

void run(state& s) {
  s.stop = stop_reason::interpreter;
  run_native_code(address_of(&s));
}

}  // namespace translation
