// Run-mode speed of the execution engine on two standard workloads, five
// where translation pays least and one of decimal arithmetic, with
// the options compile(0) uses (key poll per instruction, NOP pause on, the
// clock read between two stretches).
// Prints one line per workload for scripts to read: the fastest of a few
// runs, since a shared or virtual machine slows single runs at random, and
// the clock states the engine counted on the way (which it always does).
// Workload (a)'s count is the one worked out by hand from the manual's
// figures; a run that counts otherwise fails.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/execute.h"
#include "core/machine.h"
#include "platform/clock.h"

namespace {

// What compile(0) does between two stretches of a run, but for drawing:
// the clock read (its drawing, once a second, costs nothing here).
int last_second = -1;
void clock_read() {
  time_of_day t;
  read_clock(&t);
  last_second = t.ti_sec;
}

struct workload {
  const char* name;
  std::vector<unsigned char> code;  // loaded at 2000H
  std::uint64_t tstates;            // worked out by hand; 0: not
};

// (a) a countdown of BC from FFFFH nested in a countdown of DE from 1526:
// about 400 million instructions.
const workload countdown{"a",
                         {
                             0x11, 0xF6, 0x05,  // 2000 LXI D,05F6H
                             0x01, 0xFF, 0xFF,  // 2003 LXI B,FFFFH
                             0x0B,              // 2006 DCX B
                             0x78,              // 2007 MOV A,B
                             0xB1,              // 2008 ORA C
                             0xC2, 0x06, 0x20,  // 2009 JNZ 2006H
                             0x1B,              // 200C DCX D
                             0x7A,              // 200D MOV A,D
                             0xB3,              // 200E ORA E
                             0xC2, 0x03, 0x20,  // 200F JNZ 2003H
                             0x76,              // 2012 HLT
                         },
                         // LXI D 10; 1526 times LXI B 10, 65535 times DCX B 6 MOV 4 ORA 4 with the
                         // JNZ taken 65534 times 10 and once not 7, then DCX D 6 MOV 4 ORA 4; the
                         // outer JNZ taken 1525 times 10 and once not 7; HLT 5.
                         10 + 1526ull * (10 + 65535 * 14 + 65534 * 10 + 7 + 14) + 1525 * 10 + 7 + 5};

// (b) arithmetic, logic, memory and stack traffic: 21 instructions a pass,
// 65536 passes, 254 times over (a counter byte at 3100H): about 350 million.
const workload alu_mix{"b",
                       {
                           0x21, 0x00, 0x31,  // 2000 LXI H,3100H
                           0x36, 0xFE,        // 2003 MVI M,FEH
                           0x21, 0x00, 0x30,  // 2005 LXI H,3000H
                           0x11, 0x00, 0x00,  // 2008 LXI D,0000H
                           0x7E,              // 200B MOV A,M
                           0x80,              // 200C ADD B
                           0x89,              // 200D ADC C
                           0x90,              // 200E SUB B
                           0xA1,              // 200F ANA C
                           0xA8,              // 2010 XRA B
                           0x07,              // 2011 RLC
                           0x27,              // 2012 DAA
                           0x04,              // 2013 INR B
                           0x0D,              // 2014 DCR C
                           0x77,              // 2015 MOV M,A
                           0xC5,              // 2016 PUSH B
                           0xCD, 0x30, 0x20,  // 2017 CALL 2030H
                           0xC1,              // 201A POP B
                           0x1B,              // 201B DCX D
                           0x7A,              // 201C MOV A,D
                           0xB3,              // 201D ORA E
                           0xC2, 0x0B, 0x20,  // 201E JNZ 200BH
                           0x21, 0x00, 0x31,  // 2021 LXI H,3100H
                           0x35,              // 2024 DCR M
                           0xC2, 0x05, 0x20,  // 2025 JNZ 2005H
                           0x76,              // 2028 HLT
                           0,    0,    0,    0, 0, 0, 0,
                           0x2C,  // 2030 INR L
                           0x4E,  // 2031 MOV C,M
                           0xC9,  // 2032 RET
                       },
                       0};

// The cases where translating a run pays least, each about 50 million
// instructions: the code a loop reaches is spread wide, or changes, or is
// reached through addresses held in registers.

void put(std::vector<unsigned char>& code, std::initializer_list<unsigned char> bytes) {
  code.insert(code.end(), bytes);
}

unsigned char lo(unsigned a) { return static_cast<unsigned char>(a & 0xFF); }
unsigned char hi(unsigned a) { return static_cast<unsigned char>(a >> 8); }

// 600 subroutines, each called in turn, passes times over.
workload calls_in_turn(const char* name, unsigned passes, std::initializer_list<unsigned char> subroutine) {
  constexpr unsigned targets = 600, first = 0x2720;
  const unsigned stride = static_cast<unsigned>(subroutine.size());
  std::vector<unsigned char> code;
  put(code, {0x11, lo(passes), hi(passes)});  // LXI D,passes
  const unsigned loop = PROG_START + static_cast<unsigned>(code.size());
  for (unsigned k = 0; k < targets; ++k) put(code, {0xCD, lo(first + stride * k), hi(first + stride * k)});  // CALL
  put(code, {0x1B, 0x7A, 0xB3, 0xC2, lo(loop), hi(loop), 0x76});  // DCX D, MOV A,D, ORA E, JNZ loop, HLT
  code.resize(first - PROG_START);
  for (unsigned k = 0; k < targets; ++k) put(code, subroutine);
  return {name, code, 0};
}

// (c) subroutines INR B, RET, 27,700 times over; (g) ones that may return
// early, INR B, RZ, RET, 20,000 times over.
workload call_targets() { return calls_in_turn("c_call_targets", 27700, {0x04, 0xC9}); }
workload early_returns() { return calls_in_turn("g_early_returns", 20000, {0x04, 0xC8, 0xC9}); }

// (d) a loop that rewrites its own MVI's operand on every pass.
const workload self_rewrite{"d_self_rewrite",
                            {
                                0x0E, 0x6E,        // 2000 MVI C,110
                                0x11, 0xFF, 0xFF,  // 2002 LXI D,FFFFH
                                0x3E, 0x00,        // 2005 MVI A,00H (its operand at 2006 changes)
                                0x3C,              // 2007 INR A
                                0x32, 0x06, 0x20,  // 2008 STA 2006H
                                0x1B,              // 200B DCX D
                                0x7A,              // 200C MOV A,D
                                0xB3,              // 200D ORA E
                                0xC2, 0x05, 0x20,  // 200E JNZ 2005H
                                0x0D,              // 2011 DCR C
                                0xC2, 0x02, 0x20,  // 2012 JNZ 2002H
                                0x76,              // 2015 HLT
                            },
                            0};

// A chain of 100 links, each LXI H,next and then how it goes there, 65,535
// times, 4 times over; the last link goes on at back.
workload chain(const char* name, unsigned back, std::initializer_list<unsigned char> go) {
  constexpr unsigned targets = 100, first = 0x2010;
  const unsigned stride = 3 + static_cast<unsigned>(go.size());
  std::vector<unsigned char> code;
  put(code, {0x0E, 0x04, 0x11, 0xFF, 0xFF});      // 2000 MVI C,4; 2002 LXI D,FFFFH
  put(code, {0x21, lo(first), hi(first), 0xE9});  // 2005 LXI H,first; PCHL
  code.resize(first - PROG_START);
  for (unsigned k = 0; k < targets; ++k) {
    const unsigned next = k + 1 < targets ? first + stride * (k + 1) : back;
    put(code, {0x21, lo(next), hi(next)});
    put(code, go);
  }
  code.resize(back - PROG_START);
  put(code, {0x1B, 0x7A, 0xB3, 0xC2, 0x05, 0x20});  // DCX D, MOV A,D, ORA E, JNZ 2005H
  put(code, {0x0D, 0xC2, 0x02, 0x20, 0x76});        // DCR C, JNZ 2002H, HLT
  return {name, code, 0};
}

// (e) through PCHL; (f) through returns (PUSH H, RET), whose targets only
// the run itself finds.
workload pchl_targets() { return chain("e_pchl_targets", 0x2200, {0xE9}); }
workload return_targets() { return chain("f_return_targets", 0x2300, {0xE5, 0xC9}); }

// (h) 32-digit decimal additions, a digit pair a byte (ADC M, DAA), of the
// number at 3010H into the one at 3000H: 65,535 additions 6 times over, about
// 54 million instructions. The sum's digits soon look random to DAA.
workload bcd_additions() {
  std::vector<unsigned char> code = {
      0x06, 0x06,        // 2000 MVI B,6
      0x21, 0xFF, 0xFF,  // 2002 LXI H,FFFFH
      0x22, 0x00, 0x31,  // 2005 SHLD 3100H (the additions left)
      0x21, 0x00, 0x30,  // 2008 LXI H,3000H
      0x11, 0x10, 0x30,  // 200B LXI D,3010H
      0x0E, 0x10,        // 200E MVI C,16
      0xA7,              // 2010 ANA A (no carry in)
      0x1A,              // 2011 LDAX D
      0x8E,              // 2012 ADC M
      0x27,              // 2013 DAA
      0x77,              // 2014 MOV M,A
      0x23,              // 2015 INX H
      0x13,              // 2016 INX D
      0x0D,              // 2017 DCR C
      0xC2, 0x11, 0x20,  // 2018 JNZ 2011H
      0x2A, 0x00, 0x31,  // 201B LHLD 3100H
      0x2B,              // 201E DCX H
      0x22, 0x00, 0x31,  // 201F SHLD 3100H
      0x7C,              // 2022 MOV A,H
      0xB5,              // 2023 ORA L
      0xC2, 0x08, 0x20,  // 2024 JNZ 2008H
      0x05,              // 2027 DCR B
      0xC2, 0x02, 0x20,  // 2028 JNZ 2002H
      0x76,              // 202B HLT
  };
  code.resize(0x3010 - PROG_START);
  put(code, {0x98, 0x76, 0x54, 0x32, 0x10, 0x89, 0x67, 0x45, 0x23, 0x01, 0x97, 0x53, 0x19, 0x75, 0x31, 0x86});
  return {"h_bcd_additions", code, 0};
}

constexpr int RUNS = 5;

bool bench(const workload& w) {
  run_result r{};
  double seconds = 0, first = 0;
  machine m;
  for (int run = 0; run < RUNS; ++run) {
    m = machine{};
    std::memcpy(&m.at(PROG_START), w.code.data(), w.code.size());
    run_options simulator;
    simulator.between = clock_read;
    const auto start = std::chrono::steady_clock::now();
    r = run_program(m, simulator);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r.end != run_end::halt) std::fprintf(stderr, "workload %s did not reach HLT\n", w.name);
    if (run == 0) first = took;
    if (run == 0 || took < seconds) seconds = took;
  }
  // The first run's time too: in the browser build it pays for translating
  // (the later runs find the translation kept).
  std::printf("workload=%s instructions=%llu seconds=%.3f mips=%.1f tstates=%llu first_seconds=%.3f\n", w.name,
              static_cast<unsigned long long>(r.instructions), seconds, r.instructions / seconds / 1e6,
              static_cast<unsigned long long>(r.tstates), first);
  if (w.tstates && r.tstates != w.tstates) {
    std::fprintf(stderr, "workload %s counted %llu clock states, not %llu\n", w.name,
                 static_cast<unsigned long long>(r.tstates), static_cast<unsigned long long>(w.tstates));
    return false;
  }
  return true;
}

}  // namespace

int main() {
  const bool counted = bench(countdown);
  const bool mixed = bench(alu_mix);
  bench(call_targets());
  bench(self_rewrite);
  bench(pchl_targets());
  bench(return_targets());
  bench(early_returns());
  bench(bcd_additions());
  return counted && mixed ? 0 : 1;
}
