// The translated run mode against the interpreter: every
// program below, and a few thousand random ones, run twice from the same
// machine state, once translated and once interpreted, and must end alike:
// the end, the program counter, SP, the count, the fault address, the
// clock states, every register and flag, and all of memory. Run with node
// in the browser build, and as a test in the desktop build (whose host for
// translated code interprets it); prints the differences and exits 1 on any.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/execute.h"
#include "core/machine.h"
#include "core/opcodes.h"
#include "core/translate.h"
#include "platform/backend.h"
#include "platform/keyboard.h"

namespace {

struct setup {
  std::string name;
  machine start;
  run_options options;
  std::vector<int> keys;  // waiting when the run starts
};

struct outcome {
  run_result result;
  machine end;
};

outcome run(const setup& s, bool translated) {
  translation::enabled = translated;
  outcome o{{}, s.start};
  for (int k : s.keys) backend_input::key_code(k);
  o.result = run_program(o.end, s.options);
  while (kbhit()) getch();
  return o;
}

const char* const end_names[] = {"halt", "illegal_jump", "memory_fault", "user_break", "step_limit"};

int failures = 0;

void compare(const setup& s) {
  const outcome want = run(s, false), got = run(s, true);
  std::string diff;
  char line[160];
  const run_result &w = want.result, &g = got.result;
  if (w.end != g.end || w.pc != g.pc || w.sp != g.sp || w.instructions != g.instructions ||
      w.fault_address != g.fault_address || w.tstates != g.tstates) {
    std::snprintf(line, sizeof line, "  interpreted %s PC=%04X SP=%04X N=%llu FAULT=%04X T=%llu\n",
                  end_names[int(w.end)], w.pc, w.sp, static_cast<unsigned long long>(w.instructions), w.fault_address,
                  static_cast<unsigned long long>(w.tstates));
    diff += line;
    std::snprintf(line, sizeof line, "  translated  %s PC=%04X SP=%04X N=%llu FAULT=%04X T=%llu\n",
                  end_names[int(g.end)], g.pc, g.sp, static_cast<unsigned long long>(g.instructions), g.fault_address,
                  static_cast<unsigned long long>(g.tstates));
    diff += line;
  }
  const std::pair<const char*, std::uint8_t machine::*> registers[] = {{"A", &machine::a}, {"B", &machine::b},
                                                                       {"C", &machine::c}, {"D", &machine::d},
                                                                       {"E", &machine::e}, {"H", &machine::h},
                                                                       {"L", &machine::l}, {"flags", &machine::f}};
  for (const auto& [name, r] : registers)
    if (want.end.*r != got.end.*r) {
      std::snprintf(line, sizeof line, "  %s: %02X, translated %02X\n", name, want.end.*r, got.end.*r);
      diff += line;
    }
  for (unsigned a = 0; a < MEM_SIZE; ++a)
    if (want.end.mem[a] != got.end.mem[a]) {
      std::snprintf(line, sizeof line, "  [%04X]: %02X, translated %02X\n", a + MEM_BASE, want.end.mem[a],
                    got.end.mem[a]);
      diff += line;
    }
  if (diff.empty()) return;
  ++failures;
  std::printf("FAIL %s\n%s", s.name.c_str(), diff.c_str());
}

// Long enough for every program here to end by itself.
constexpr std::uint64_t PLENTY = 10000000;

setup program(std::string name, const std::vector<std::uint8_t>& code, std::uint64_t max_steps = PLENTY,
              unsigned at = PROG_START) {
  setup s{std::move(name), {}, {}, {}};
  std::memcpy(&s.start.at(at), code.data(), code.size());
  s.options.nop_pause = false;
  s.options.max_steps = max_steps;
  return s;
}

// Programs for each way a translated run stops, and for the countdown.
std::vector<setup> cases() {
  // INR A; INR B; DCX H; JMP 2000H: four instructions a pass, for ever.
  const std::vector<std::uint8_t> endless{0x3C, 0x04, 0x2B, 0xC3, 0x00, 0x20};
  std::vector<setup> t;
  for (std::uint64_t limit :
       {0ull, 1ull, 3ull, 4ull, 5ull, 16383ull, 16384ull, 16385ull, 16386ull, 65537ull, 100003ull})
    t.push_back(program("step limit " + std::to_string(limit), endless, limit));
  // clang-format off
  t.push_back(program("countdown loop to HLT", {
      0x11, 0x03, 0x00,  // LXI D,0003H
      0x01, 0xFF, 0x7F,  // LXI B,7FFFH
      0x0B,              // DCX B
      0x78,              // MOV A,B
      0xB1,              // ORA C
      0xC2, 0x06, 0x20,  // JNZ 2006H
      0x1B,              // DCX D
      0x7A,              // MOV A,D
      0xB3,              // ORA E
      0xC2, 0x03, 0x20,  // JNZ 2003H
      0x76}));           // HLT
  t.push_back(program("subroutine, stack and DAA", {
      0x21, 0x00, 0x30,  // LXI H,3000H
      0x06, 0x40,        // MVI B,40H
      0x7E,              // MOV A,M
      0xCD, 0x20, 0x20,  // CALL 2020H
      0x77,              // MOV M,A
      0x23,              // INX H
      0x05,              // DCR B
      0xC2, 0x05, 0x20,  // JNZ 2005H
      0x76,              // HLT
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0xC5,              // 2020 PUSH B
      0xF5,              // PUSH PSW
      0xC6, 0x19,        // ADI 19H
      0x27,              // DAA
      0xE3,              // XTHL
      0xE3,              // XTHL
      0xC1,              // POP B (the PSW pushed)
      0x80,              // ADD B
      0x17,              // RAL
      0xC1,              // POP B
      0xC9}));           // RET
  setup pause = program("NOP pause", {0x06, 0x03, 0x00, 0x05, 0xC2, 0x02, 0x20, 0x76});  // MVI B,3; NOP; DCR B; JNZ; HLT
  pause.options.nop_pause = true;
  t.push_back(pause);
  t.push_back(program("MOV M outside the window", {0x21, 0x00, 0x40, 0x3C, 0x77, 0x76}));  // LXI H,4000H; INR A; MOV M,A
  t.push_back(program("push below the window", {0x31, 0x01, 0x20, 0x3C, 0xC5, 0x76}));     // LXI SP,2001H; INR A; PUSH B
  t.push_back(program("pop at 3FFFH", {0x31, 0xFF, 0x3F, 0x3C, 0xD1, 0x76}));              // LXI SP,3FFFH; INR A; POP D
  t.push_back(program("jump into the data area", {0x3C, 0xC3, 0x00, 0x30}));              // INR A; JMP 3000H
  t.push_back(program("return to 1000H", {0x21, 0x00, 0x10, 0xE5, 0x3C, 0xC9}));           // LXI H,1000H; PUSH H; INR A; RET
  t.push_back(program("PCHL into the middle of a block", {
      0x21, 0x08, 0x20,  // LXI H,2008H
      0x3C,              // INR A
      0xE9,              // PCHL
      0x04,              // INR B
      0x04,              // INR B
      0x04,              // INR B
      0x0C,              // 2008 INR C
      0x0C,              // INR C
      0x76}));           // HLT
  t.push_back(program("running off the end at 2FFFH", {0x3C, 0x3C, 0x3C, 0x3C}, PLENTY, 0x2FFC));
  setup off_end = program("jump to the last bytes", {0xC3, 0xFC, 0x2F});
  std::memcpy(&off_end.start.at(0x2FFC), "\x3C\x04\x0C\x14", 4);  // INR A; INR B; INR C; INR D
  t.push_back(off_end);
  t.push_back(program("a store into the loop itself", {
      0x21, 0x0A, 0x20,  // LXI H,200AH
      0x3C,              // 2003 INR A
      0xFE, 0x10,        // CPI 10H
      0xC2, 0x03, 0x20,  // JNZ 2003H
      0x36, 0x3C,        // MVI M,3CH: 200A becomes INR A...
      0x3E, 0x00,        // 200B MVI A,00H (its operand at 200C is overwritten next pass)
      0x23,              // INX H
      0x36, 0x76,        // MVI M,76H: 200B becomes HLT
      0xC3, 0x03, 0x20}));  // JMP 2003H
  t.push_back(program("STA into translated code", {0x3E, 0x76, 0x32, 0x07, 0x20, 0x3C, 0x3C, 0x3C, 0x3C, 0xC3, 0x05, 0x20}));
  t.push_back(program("the stack over the program", {
      0x31, 0x0C, 0x20,  // LXI SP,200CH
      0x3C,              // 2003 INR A
      0xC5,              // PUSH B: over 200A-200B
      0xC1,              // POP B
      0xFE, 0x05,        // CPI 05H
      0xC2, 0x03, 0x20,  // JNZ 2003H
      0xE3,              // XTHL over the program's own bytes
      0x76}));           // HLT
  // Code the program rewrites as it runs, long enough to be translated again.
  t.push_back(program("a loop rewriting its MVI's operand", {
      0x0E, 0x02,        // 2000 MVI C,2
      0x11, 0x00, 0x80,  // 2002 LXI D,8000H
      0x3E, 0x00,        // 2005 MVI A,00H (2006 rewritten)
      0x3C,              // INR A
      0x32, 0x06, 0x20,  // STA 2006H
      0x1B,              // DCX D
      0x7A,              // MOV A,D
      0xB3,              // ORA E
      0xC2, 0x05, 0x20,  // JNZ 2005H
      0x0D,              // DCR C
      0xC2, 0x02, 0x20,  // JNZ 2002H
      0x76}));           // HLT
  t.push_back(program("a loop rewriting LXI's and ADI's operands", {
      0x11, 0x00, 0x80,  // 2000 LXI D,8000H
      0x21, 0x34, 0x12,  // 2003 LXI H,1234H (2004-2005 rewritten)
      0x23,              // INX H
      0x22, 0x04, 0x20,  // SHLD 2004H
      0xC6, 0x01,        // ADI 01H (200B rewritten)
      0x32, 0x0B, 0x20,  // STA 200BH
      0x1B,              // DCX D
      0x7A,              // MOV A,D
      0xB3,              // ORA E
      0xC2, 0x03, 0x20,  // JNZ 2003H
      0x76}));           // HLT
  t.push_back(program("an opcode rewritten every pass", {
      0x11, 0x00, 0x80,  // 2000 LXI D,8000H
      0x21, 0x0B, 0x20,  // 2003 LXI H,200BH
      0x7E,              // 2006 MOV A,M
      0xEE, 0x38,        // XRI 38H: INR A <-> INR B
      0x77,              // MOV M,A
      0x00,              // NOP
      0x3C,              // 200B INR A or INR B
      0x1B,              // DCX D
      0x7A,              // MOV A,D
      0xB3,              // ORA E
      0xC2, 0x06, 0x20,  // JNZ 2006H
      0x76}));           // HLT
  t.push_back(program("a jump whose address is rewritten", {
      0x11, 0x00, 0x40,  // 2000 LXI D,4000H
      0x21, 0x10, 0x20,  // 2003 LXI H,2010H
      0x7D,              // 2006 MOV A,L
      0xEE, 0x04,        // XRI 04H: 2010H <-> 2014H
      0x6F,              // MOV L,A
      0x22, 0x0E, 0x20,  // SHLD 200EH
      0xC3, 0x10, 0x20,  // 200D JMP 2010H (200E-200F rewritten)
      0x04,              // 2010 INR B
      0xC3, 0x15, 0x20,  // JMP 2015H
      0x0C,              // 2014 INR C
      0x1B,              // 2015 DCX D
      0x7A,              // MOV A,D
      0xB3,              // ORA E
      0xC2, 0x06, 0x20,  // JNZ 2006H
      0x76}));           // HLT
  {
    // 100 returns, each to an address the code before it pushed, 2000 times.
    std::vector<std::uint8_t> code{0x11, 0xD0, 0x07, 0xC3, 0x00, 0x21};  // LXI D,2000; JMP 2100H
    code.resize(0x100);
    for (unsigned k = 0; k < 100; ++k) {
      const unsigned next = k + 1 < 100 ? 0x2100 + 5 * (k + 1) : 0x2400;
      code.insert(code.end(), {0x21, static_cast<std::uint8_t>(next), static_cast<std::uint8_t>(next >> 8), 0xE5, 0xC9});
    }
    code.resize(0x400);
    code.insert(code.end(), {0x1B, 0x7A, 0xB3, 0xC2, 0x00, 0x21, 0x76});  // DCX D; MOV A,D; ORA E; JNZ 2100H; HLT
    t.push_back(program("100 return targets", code));
  }
  {
    // 300 calls of short subroutines, 50 times over: one stores into the
    // program (the byte it holds already), and one, called every seventh
    // time, returns past the NOP after its call instead of to it.
    constexpr unsigned subroutines = 0x2800, odd = 300;  // the one after the 300 called in turn
    std::vector<std::uint8_t> code{0x11, 0x32, 0x00};  // LXI D,50
    for (unsigned k = 0; k < 300; ++k) {
      const unsigned target = subroutines + 4 * (k % 7 == 3 ? odd : k);
      code.insert(code.end(), {0xCD, static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(target >> 8)});
      if (k % 7 == 3) code.push_back(0x00);
    }
    code.insert(code.end(), {0x1B, 0x7A, 0xB3, 0xC2, 0x03, 0x20, 0x76});  // DCX D; MOV A,D; ORA E; JNZ 2003H; HLT
    code.resize(subroutines - PROG_START);
    for (unsigned k = 0; k < odd; ++k) code.insert(code.end(), {0x04, 0x80, 0x00, 0xC9});  // INR B; ADD B; NOP; RET
    code.insert(code.end(), {0xC1, 0x03, 0xC5, 0xC9});                                       // POP B; INX B; PUSH B; RET
    const std::uint8_t stores[] = {0x04, 0x36, 0x00, 0xC9};                                  // INR B; MVI M,00H; RET
    std::copy(std::begin(stores), std::end(stores), code.begin() + (subroutines - PROG_START) + 4 * 7);
    setup calls = program("300 subroutine calls", code);
    calls.start.h = 0x28, calls.start.l = 0x22;  // HL: the NOP of the subroutine at 2820H
    t.push_back(calls);
  }
  t.push_back(program("short subroutines with conditional returns", {
      0x11, 0x00, 0x40,  // 2000 LXI D,4000H
      0xCD, 0x20, 0x20,  // 2003 CALL 2020H
      0xCD, 0x30, 0x20,  // 2006 CALL 2030H
      0x1B,              // DCX D
      0x7A,              // MOV A,D
      0xB3,              // ORA E
      0xC2, 0x03, 0x20,  // JNZ 2003H
      0x76,              // HLT
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0x0D,              // 2020 DCR C
      0xC8,              // RZ, every 256th time
      0x04,              // INR B
      0xE8,              // RPE
      0x0C,              // INR C
      0xC9,              // RET
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0xE5,              // 2030 PUSH H
      0xE1,              // POP H: the return address may have moved
      0x7B,              // MOV A,E
      0xE6, 0x03,        // ANI 03H
      0xC8,              // RZ
      0x14,              // INR D
      0x15,              // DCR D
      0xC9}));           // RET
  // clang-format on
  // Run again right after, each of these finds the translation its first
  // run left, with what that run learnt.
  std::vector<setup> twice;
  for (const setup& s : t) {
    twice.push_back(s);
    if (s.name.find("rewrit") == std::string::npos && s.name.find("targets") == std::string::npos) continue;
    twice.push_back(s);
    twice.back().name += ", run again";
  }
  t = twice;
  setup esc = program("ESC waiting", endless);
  esc.options.max_steps = 1000000;
  esc.keys = {KEY_ESC};
  t.push_back(esc);
  setup key_then_esc = esc;
  key_then_esc.name = "a key, then ESC";
  key_then_esc.keys = {'a', KEY_ESC};
  t.push_back(key_then_esc);
  setup keys_kept = program("a key kept", endless, 50000);
  keys_kept.keys = {'a', 'b'};
  t.push_back(keys_kept);
  return t;
}

// A random program: instructions of every kind, jumps mostly inside it,
// pointers mostly at the data area and sometimes at the program itself.
class generator {
 public:
  explicit generator(unsigned seed) : rng_(seed) {}

  setup next(unsigned n) {
    setup s{"random program " + std::to_string(n), {}, {}, {}};
    machine& m = s.start;
    for (std::uint8_t* r : {&m.a, &m.b, &m.c, &m.d, &m.e, &m.h, &m.l}) *r = byte();
    m.f = byte() & 0xD5;
    for (unsigned a = DATA_START - MEM_BASE; a < MEM_SIZE; ++a) m.mem[a] = byte();
    const unsigned length = 1 + pick(120);
    unsigned at = 0;
    while (at < length) {
      std::uint8_t op = byte();
      if (op == 0x76 && pick(4)) op = 0x00;  // fewer HLTs, for longer runs
      m.mem[at++] = op;
      const unsigned word = address(op, length);
      if (operand_bytes(op) >= 1) m.mem[at++] = operand_bytes(op) == 2 ? word & 0xFF : byte();
      if (operand_bytes(op) == 2) m.mem[at++] = static_cast<std::uint8_t>(word >> 8);
    }
    s.options.poll_keys = pick(2);
    s.options.nop_pause = false;
    static const std::uint64_t limits[] = {7, 100, 5000, 16384, 40000, 200000};
    s.options.max_steps = limits[pick(6)] + pick(3);
    return s;
  }

 private:
  std::mt19937 rng_;

  unsigned pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
  std::uint8_t byte() { return static_cast<std::uint8_t>(pick(256)); }

  static unsigned operand_bytes(std::uint8_t op) { return static_cast<unsigned>(instruction_length(op)) - 1; }
  unsigned address(std::uint8_t op, unsigned length) {
    const bool control = (op & 0xC7) == 0xC2 || (op & 0xC7) == 0xC4 || op == 0xC3 || op == 0xCD;
    const unsigned r = pick(10);
    if (control) return r < 8 ? PROG_START + pick(length) : pick(0x10000);
    if (op == 0x31) return r < 5 ? STACK_START - pick(3) : r < 8 ? DATA_START + pick(0x1000) : pick(0x10000);
    if (r < 6) return DATA_START + pick(0x1000);
    if (r < 8) return PROG_START + pick(length + 8);
    return pick(0x10000);
  }
};

}  // namespace

int main() {
  unsigned runs = 0, translated = 0;
  auto check = [&](const setup& s) {
    machine m = s.start;
    translation::enabled = true;
    translated += translation::prepare(m, s.options.nop_pause);
    compare(s);
    ++runs;
  };
  for (const setup& s : cases()) check(s);
  generator g(8085);
  for (unsigned n = 0; n < 3000; ++n) check(g.next(n));
  std::printf("engine check: %u programs, %u translated, %d differ\n", runs, translated, failures);
  return failures || translated != runs ? 1 : 0;
}
