// The bus of one instruction, worked out from the machine before and after
// it: a table of single instructions, each run by the engine from a state
// of its own, against its machine cycles written out by hand from Intel's
// timing of each family.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/bus_cycles.h"
#include "core/execute.h"

namespace {

// One cycle as "kind T address data IO/M S1 S0", "--" where nothing is on
// the bus and Z where IO/M floats.
std::string text(const bus_cycle& c) {
  char s[48];
  char io_m = c.io_m == FLOATING ? 'Z' : static_cast<char>('0' + c.io_m);
  char address[8] = "----", data[4] = "--";
  if (c.has_address) std::snprintf(address, sizeof address, "%04X", c.address);
  if (c.has_data) std::snprintf(data, sizeof data, "%02X", c.data);
  std::snprintf(s, sizeof s, "%s %d %s %s %c%d%d", bus_kind_name(c.kind), c.tstates, address, data, io_m, c.s1, c.s0);
  return s;
}

struct start {
  std::uint8_t a = 0, f = 0, b = 0, c = 0, d = 0, e = 0, h = 0x30, l = 0x50;
  std::uint16_t sp = STACK_START;
  unsigned at = 0;  // where the row's memory bytes go
};

struct row {
  const char* what;
  std::vector<std::uint8_t> code;
  start from;
  std::vector<std::uint8_t> there;  // memory from from.at on
  std::vector<const char*> cycles;
};

// clang-format off
const row ROWS[] = {
    {"MVI A,05H", {0x3E, 0x05}, {}, {}, {"fetch 4 2000 3E 011", "read 3 2001 05 010"}},
    {"MOV M,A writes at HL", {0x77}, {.a = 0x05, .h = 0x31, .l = 0x23},
     {}, {"fetch 4 2000 77 011", "write 3 3123 05 001"}},
    {"MOV B,M reads at HL", {0x46}, {.at = 0x3050}, {0xA5}, {"fetch 4 2000 46 011", "read 3 3050 A5 010"}},
    {"MVI M,7FH", {0x36, 0x7F}, {}, {}, {"fetch 4 2000 36 011", "read 3 2001 7F 010", "write 3 3050 7F 001"}},
    {"INR M reads the old byte, writes the new", {0x34}, {.at = 0x3050}, {0x41},
     {"fetch 4 2000 34 011", "read 3 3050 41 010", "write 3 3050 42 001"}},
    {"LDA 3000H", {0x3A, 0x00, 0x30}, {.at = 0x3000}, {0x42},
     {"fetch 4 2000 3A 011", "read 3 2001 00 010", "read 3 2002 30 010", "read 3 3000 42 010"}},
    {"STA 3001H", {0x32, 0x01, 0x30}, {.a = 0x99},
     {}, {"fetch 4 2000 32 011", "read 3 2001 01 010", "read 3 2002 30 010", "write 3 3001 99 001"}},
    {"LHLD 3010H", {0x2A, 0x10, 0x30}, {.at = 0x3010}, {0x34, 0x12},
     {"fetch 4 2000 2A 011", "read 3 2001 10 010", "read 3 2002 30 010", "read 3 3010 34 010", "read 3 3011 12 010"}},
    {"SHLD 3010H: L, then H", {0x22, 0x10, 0x30}, {.h = 0x12, .l = 0x34},
     {}, {"fetch 4 2000 22 011", "read 3 2001 10 010", "read 3 2002 30 010", "write 3 3010 34 001", "write 3 3011 12 001"}},
    {"STAX D", {0x12}, {.a = 0x66, .d = 0x30, .e = 0x07}, {}, {"fetch 4 2000 12 011", "write 3 3007 66 001"}},
    {"OUT 01H: the port on both halves", {0xD3, 0x01}, {.a = 0x5A},
     {}, {"fetch 4 2000 D3 011", "read 3 2001 01 010", "io_write 3 0101 5A 101"}},
    {"IN 80H", {0xDB, 0x80}, {.a = 0x17}, {}, {"fetch 4 2000 DB 011", "read 3 2001 80 010", "io_read 3 8080 17 110"}},
    {"CALL 2050H: the return address, high byte first at SP-1", {0xCD, 0x50, 0x20}, {},
     {}, {"fetch 6 2000 CD 011", "read 3 2001 50 010", "read 3 2002 20 010", "write 3 2FFE 20 001", "write 3 2FFD 03 001"}},
    {"CNZ not taken", {0xC4, 0x50, 0x20}, {.f = 0x40}, {}, {"fetch 6 2000 C4 011", "read 3 2001 50 010"}},
    {"CZ taken", {0xCC, 0x50, 0x20}, {.f = 0x40},
     {}, {"fetch 6 2000 CC 011", "read 3 2001 50 010", "read 3 2002 20 010", "write 3 2FFE 20 001", "write 3 2FFD 03 001"}},
    {"RET", {0xC9}, {.sp = 0x2FF0, .at = 0x2FF0}, {0x03, 0x20},
     {"fetch 4 2000 C9 011", "read 3 2FF0 03 010", "read 3 2FF1 20 010"}},
    {"RC not taken", {0xD8}, {.sp = 0x2FF0, .at = 0x2FF0}, {0x03, 0x20}, {"fetch 6 2000 D8 011"}},
    {"RST 1: the return address the 8085 pushes", {0xCF}, {},
     {}, {"fetch 6 2000 CF 011", "write 3 2FFE 20 001", "write 3 2FFD 01 001"}},
    {"PUSH B", {0xC5}, {.b = 0x12, .c = 0x34},
     {}, {"fetch 6 2000 C5 011", "write 3 2FFE 12 001", "write 3 2FFD 34 001"}},
    {"PUSH PSW: A, then the flags", {0xF5}, {.a = 0x12, .f = 0xD5},
     {}, {"fetch 6 2000 F5 011", "write 3 2FFE 12 001", "write 3 2FFD D5 001"}},
    {"POP D", {0xD1}, {.sp = 0x2FF0, .at = 0x2FF0}, {0x34, 0x12},
     {"fetch 4 2000 D1 011", "read 3 2FF0 34 010", "read 3 2FF1 12 010"}},
    {"XTHL: reads SP, SP+1, writes H to SP+1, L to SP", {0xE3}, {.h = 0xAB, .l = 0xCD, .sp = 0x2FF0, .at = 0x2FF0}, {0x34, 0x12},
     {"fetch 4 2000 E3 011", "read 3 2FF0 34 010", "read 3 2FF1 12 010", "write 3 2FF1 AB 001", "write 3 2FF0 CD 001"}},
    {"DAD B: two bus idle cycles", {0x09}, {}, {}, {"fetch 4 2000 09 011", "idle 3 ---- -- 010", "idle 3 ---- -- 010"}},
    {"INX H", {0x23}, {}, {}, {"fetch 6 2000 23 011"}},
    {"JZ taken", {0xCA, 0x00, 0x21}, {.f = 0x40},
     {}, {"fetch 4 2000 CA 011", "read 3 2001 00 010", "read 3 2002 21 010"}},
    {"JZ not taken", {0xCA, 0x00, 0x21}, {}, {}, {"fetch 4 2000 CA 011", "read 3 2001 00 010"}},
    {"HLT", {0x76}, {}, {}, {"fetch 4 2000 76 011", "halt 1 ---- -- Z00"}},
};
// clang-format on

// The instruction at 2000H run by the engine from the row's state.
instruction_bus run_one(const row& r) {
  machine m;
  m.a = r.from.a, m.f = r.from.f, m.b = r.from.b, m.c = r.from.c, m.d = r.from.d, m.e = r.from.e;
  m.h = r.from.h, m.l = r.from.l;
  m.pc = PROG_START;
  m.sp = r.from.sp;
  for (std::size_t k = 0; k < r.there.size(); ++k) m.at(r.from.at + static_cast<unsigned>(k)) = r.there[k];
  for (std::size_t k = 0; k < r.code.size(); ++k) m.at(PROG_START + static_cast<unsigned>(k)) = r.code[k];
  const step_start before = step_start_of(m);
  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  o.max_steps = 1;
  o.start_sp = r.from.sp;
  run_program(m, o);
  return bus_of_step(before, m);
}

const row& named(const char* what) {
  for (const row& r : ROWS)
    if (std::string(r.what).rfind(what, 0) == 0) return r;
  throw std::string(what);
}

TEST(BusCycles, EachInstructionsCyclesCarryItsAddressesDataAndStatus) {
  for (const row& r : ROWS) {
    const instruction_bus bus = run_one(r);
    std::vector<std::string> got;
    for (int k = 0; k < bus.count; ++k) got.push_back(text(bus.cycle[k]));
    EXPECT_EQ(got, std::vector<std::string>(r.cycles.begin(), r.cycles.end())) << r.what;
  }
}

// ALE, RD and WR of each cycle, as "A", "R", "W" or "-".
TEST(BusCycles, StrobesFollowTheKind) {
  const std::pair<const char*, const char*> rows[] = {{"OUT", "AR- AR- A-W"},
                                                      {"DAD", "AR- --- ---"},
                                                      {"HLT", "AR- ---"},
                                                      {"STA", "AR- AR- AR- A-W"}};
  for (const auto& [what, want] : rows) {
    const instruction_bus bus = run_one(named(what));
    std::string got;
    for (int k = 0; k < bus.count; ++k) {
      const bus_cycle& c = bus.cycle[k];
      got += std::string(k ? " " : "") + (c.ale() ? 'A' : '-') + (c.rd() ? 'R' : '-') + (c.wr() ? 'W' : '-');
    }
    EXPECT_EQ(got, want) << what;
  }
}

}  // namespace

namespace {

// Taking an interrupt: the restart (TRAP, RST 5.5-7.5) is a bus idle with
// status 1 1 1 and no strobe; INTR's acknowledges latch PC and read the
// kit's instruction with INTA (not RD); both push PC, high byte first.
TEST(BusCycles, TakingAnInterrupt) {
  struct taken {
    const char* what;
    interrupt_line line;
    intr_answer answer;
    std::vector<const char*> cycles;
  };
  const taken rows[] = {
      {"TRAP", interrupt_line::trap, {}, {"idle 6 ---- -- 111", "write 3 2FFE 20 001", "write 3 2FFD 05 001"}},
      {"RST 7.5", interrupt_line::rst75, {}, {"idle 6 ---- -- 111", "write 3 2FFE 20 001", "write 3 2FFD 05 001"}},
      {"INTR with RST 5",
       interrupt_line::intr,
       {0xEF, 0},
       {"ack 6 2005 EF 111", "write 3 2FFE 20 001", "write 3 2FFD 05 001"}},
      {"INTR with CALL 2100H",
       interrupt_line::intr,
       {0xCD, 0x2100},
       {"ack 6 2005 CD 111", "ack 3 2005 00 111", "ack 3 2005 21 111", "write 3 2FFE 20 001", "write 3 2FFD 05 001"}},
  };
  for (const taken& r : rows) {
    const instruction_bus bus = bus_of_interrupt(r.line, 0x2005, STACK_START, r.answer);
    std::vector<std::string> got;
    std::string strobes;
    for (int k = 0; k < bus.count; ++k) {
      got.push_back(text(bus.cycle[k]));
      strobes += bus.cycle[k].rd() ? 'R' : '-';
    }
    EXPECT_EQ(got, std::vector<std::string>(r.cycles.begin(), r.cycles.end())) << r.what;
    EXPECT_EQ(strobes.find('R'), std::string::npos) << r.what << ": INTA reads, not RD";
  }
}

}  // namespace
