// The instruction table against Intel's 8085 manual and against the
// interpreter: every opcode's clock states and machine cycles as the
// manual lists them, form by form, and one step of every opcode advancing
// PC by the table's length (or going where its flow says) and counting the
// table's states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/execute.h"
#include "core/opcodes.h"
#include "core/screen_machine.h"

namespace {

using ops = std::vector<std::uint8_t>;

// base + code << shift for every code in [0, count), the codes in skip left out.
ops spread(int base, int shift, int count, std::vector<int> skip = {}) {
  ops out;
  for (int code = 0; code < count; ++code)
    if (std::find(skip.begin(), skip.end(), code) == skip.end())
      out.push_back(static_cast<std::uint8_t>(base + (code << shift)));
  return out;
}
ops one(int code, int shift, int base) { return {static_cast<std::uint8_t>(base + (code << shift))}; }
ops mov_from_m() { return spread(0x46, 3, 8, {6}); }
ops mov_to_m() { return spread(0x70, 0, 8, {6}); }
ops mov_registers() {
  ops out;
  for (int d = 0; d < 8; ++d)
    for (int s = 0; s < 8; ++s)
      if (d != 6 && s != 6) out.push_back(static_cast<std::uint8_t>(0x40 + 8 * d + s));
  return out;
}

struct manual_row {
  const char* form;
  ops opcodes;
  int t, t_taken;  // t_taken: a conditional one whose condition holds
  // Machine cycles in the letters of Intel's summary (F and S: fetches of 4
  // and 6 states; R W memory, I O ports, B bus idle, H HLT's halt state).
  const char* cycles;
  const char* cycles_taken = nullptr;  // a conditional one's when it holds
};

// The manual's instruction summary, one row a form; "r" is a register other
// than M. Written from the manual, not from the table.
std::vector<manual_row> manual() {
  const int M = 6;
  std::vector<manual_row> rows = {
      {"MOV r,r", mov_registers(), 4, 4, "F"},
      {"MOV r,M", mov_from_m(), 7, 7, "FR"},
      {"MOV M,r", mov_to_m(), 7, 7, "FW"},
      {"MVI r", spread(0x06, 3, 8, {M}), 7, 7, "FR"},
      {"MVI M", one(M, 3, 0x06), 10, 10, "FRW"},
      {"LXI", spread(0x01, 4, 4), 10, 10, "FRR"},
      {"LDA", {0x3A}, 13, 13, "FRRR"},
      {"STA", {0x32}, 13, 13, "FRRW"},
      {"LHLD", {0x2A}, 16, 16, "FRRRR"},
      {"SHLD", {0x22}, 16, 16, "FRRWW"},
      {"LDAX", {0x0A, 0x1A}, 7, 7, "FR"},
      {"STAX", {0x02, 0x12}, 7, 7, "FW"},
      {"XCHG", {0xEB}, 4, 4, "F"},
      {"INR DCR r",
       [&] {
         ops o = spread(0x04, 3, 8, {M});
         for (std::uint8_t op : spread(0x05, 3, 8, {M})) o.push_back(op);
         return o;
       }(),
       4, 4, "F"},
      {"INR DCR M", {0x34, 0x35}, 10, 10, "FRW"},
      {"INX DCX",
       [] {
         ops o = spread(0x03, 4, 4);
         for (std::uint8_t op : spread(0x0B, 4, 4)) o.push_back(op);
         return o;
       }(),
       6, 6, "S"},
      {"DAD", spread(0x09, 4, 4), 10, 10, "FBB"},
      {"DAA CMA STC CMC and the rotations", {0x27, 0x2F, 0x37, 0x3F, 0x07, 0x0F, 0x17, 0x1F}, 4, 4, "F"},
      {"JMP", {0xC3}, 10, 10, "FRR"},
      {"Jcondition", spread(0xC2, 3, 8), 7, 10, "FR", "FRR"},
      {"CALL", {0xCD}, 18, 18, "SRRWW"},
      {"Ccondition", spread(0xC4, 3, 8), 9, 18, "SR", "SRRWW"},
      {"RET", {0xC9}, 10, 10, "FRR"},
      {"Rcondition", spread(0xC0, 3, 8), 6, 12, "S", "SRR"},
      {"RST", spread(0xC7, 3, 8), 12, 12, "SWW"},
      {"PCHL SPHL", {0xE9, 0xF9}, 6, 6, "S"},
      {"PUSH", spread(0xC5, 4, 4), 12, 12, "SWW"},
      {"POP", spread(0xC1, 4, 4), 10, 10, "FRR"},
      {"XTHL", {0xE3}, 16, 16, "FRRWW"},
      {"IN", {0xDB}, 10, 10, "FRI"},
      {"OUT", {0xD3}, 10, 10, "FRO"},
      {"EI DI RIM SIM NOP", {0xFB, 0xF3, 0x20, 0x30, 0x00}, 4, 4, "F"},
      {"HLT", {0x76}, 5, 5, "FH"},
      // The undefined codes run as a NOP does here.
      {"undefined", {0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD}, 4, 4, "F"},
  };
  // Every ALU operation: register, M, immediate.
  for (int k = 0; k < 8; ++k) {
    rows.push_back({"ALU r", spread(0x80 + 8 * k, 0, 8, {M}), 4, 4, "F"});
    rows.push_back({"ALU M", one(M, 0, 0x80 + 8 * k), 7, 7, "FR"});
    rows.push_back({"ALU immediate", one(k, 3, 0xC6), 7, 7, "FR"});
  }
  return rows;
}

TEST(OpcodeTable, ClockStatesAreTheManuals) {
  int rows_of[256] = {};
  for (const manual_row& row : manual()) {
    for (std::uint8_t op : row.opcodes) {
      ++rows_of[op];
      EXPECT_EQ(tstates(op, false), row.t) << row.form << " " << std::hex << int(op);
      EXPECT_EQ(tstates(op, true), row.t_taken) << row.form << " taken " << std::hex << int(op);
    }
  }
  for (int op = 0; op < 256; ++op) EXPECT_EQ(rows_of[op], 1) << "opcode " << std::hex << op << " in the manual's rows";
}

std::string letters(const machine_cycles& c) {
  std::string s;
  for (int k = 0; k < c.count; ++k) s += cycle_letter(c.kind[k]);
  return s;
}

TEST(OpcodeTable, MachineCyclesAreTheManuals) {
  for (const manual_row& row : manual()) {
    for (std::uint8_t op : row.opcodes) {
      EXPECT_EQ(letters(cycles_of(op, false)), row.cycles) << row.form << " " << std::hex << int(op);
      EXPECT_EQ(letters(cycles_of(op, true)), row.cycles_taken ? row.cycles_taken : row.cycles)
          << row.form << " taken " << std::hex << int(op);
    }
  }
}

TEST(OpcodeTable, ConditionsReadTheirFlag) {
  struct row {
    int code;  // NZ Z NC C PO PE P M
    std::uint8_t flag;
  };
  const row rows[] = {{0, 0x40}, {2, 0x01}, {4, 0x04}, {6, 0x80}};
  for (const row& r : rows) {
    for (std::uint8_t base : {0xC2, 0xC4, 0xC0}) {
      const std::uint8_t when_clear = static_cast<std::uint8_t>(base + (r.code << 3)), when_set = when_clear + 8;
      const std::uint8_t others = static_cast<std::uint8_t>(0xD5 & ~r.flag);
      EXPECT_TRUE(condition_holds(when_clear, others)) << CONDITION_NAME[r.code] << std::hex << " " << int(base);
      EXPECT_FALSE(condition_holds(when_clear, r.flag)) << CONDITION_NAME[r.code];
      EXPECT_TRUE(condition_holds(when_set, r.flag)) << CONDITION_NAME[r.code + 1];
      EXPECT_FALSE(condition_holds(when_set, others)) << CONDITION_NAME[r.code + 1];
    }
  }
  EXPECT_TRUE(condition_holds(0xC3, 0x00)) << "an unconditional jump";
  EXPECT_EQ(tstates_with_flags(0xC2, 0x40), 7) << "JNZ with Z set is not taken";
  EXPECT_EQ(tstates_with_flags(0xC2, 0x00), 10);
}

TEST(OpcodeTable, FamiliesNameTheirOpcodes) {
  struct row {
    std::uint8_t op;
    const char* family;
  };
  const row rows[] = {{0x40, "MOV"}, {0x7F, "MOV"}, {0x76, "HLT"}, {0x36, "MVI"}, {0x31, "LXI"}, {0xF5, "PUSH"},
                      {0xFA, "Jc"},  {0xC3, "JMP"}, {0xC0, "Rc"},  {0xFF, "RST"}, {0xBE, "CMP"}, {0xFE, "CPI"}};
  for (const row& r : rows) {
    ASSERT_NE(family_of(r.op), nullptr) << std::hex << int(r.op);
    EXPECT_STREQ(family_of(r.op)->name, r.family) << std::hex << int(r.op);
    EXPECT_EQ(family_named(r.family), family_of(r.op));
  }
  for (std::uint8_t op : UNDEFINED) EXPECT_EQ(family_of(op), nullptr) << std::hex << int(op);
  EXPECT_EQ(family_named("JNZ"), nullptr) << "conditional families go by Jc, Cc and Rc";
}

// Where one instruction leaves PC when every address it can use points at
// 2100H (its word operand, HL, BC, DE, the word on the stack), and its
// clock states, for both ways of every condition. LXI SP sets the stack
// first, so the instruction under test is at 2003H.
TEST(OpcodeTable, TheInterpreterStepsAsTheTableSays) {
  constexpr unsigned TARGET = 0x2100, STACK = 0x2F00, AT = PROG_START + 3;
  constexpr int LXI_STATES = 10;
  for (std::uint8_t flags : {std::uint8_t{0x00}, std::uint8_t{0xD5}}) {
    for (int code = 0; code < 256; ++code) {
      const std::uint8_t op = static_cast<std::uint8_t>(code);
      std::memset(mem, 0, sizeof mem);
      const std::uint8_t program[6] = {0x31, STACK & 0xFF, STACK >> 8, op, TARGET & 0xFF, TARGET >> 8};
      std::memcpy(mem + (PROG_START - MEM_BASE), program, sizeof program);
      mem[STACK - MEM_BASE] = TARGET & 0xFF;
      mem[STACK + 1 - MEM_BASE] = TARGET >> 8;
      for (std::uint8_t* r : {&A, &C, &E, &L}) *r = 0;
      for (std::uint8_t* r : {&B, &D, &H}) *r = TARGET >> 8;
      FLAGS = flags;
      run_options o;
      o.poll_keys = false;
      o.nop_pause = false;
      o.max_steps = 2;
      const run_result r = run_program(screen_machine, o);

      const opcode_info& info = OPCODES[op];
      const bool taken = condition_holds(op, flags);
      const bool goes = info.flow == flow_kind::jump || info.flow == flow_kind::call || info.flow == flow_kind::ret;
      const std::string what = "opcode " + std::to_string(code) + " flags " + std::to_string(flags);
      if (info.flow == flow_kind::stop) {
        EXPECT_EQ(r.end, run_end::halt) << what;
        EXPECT_EQ(r.pc, AT) << what;
      } else {
        EXPECT_EQ(r.end, run_end::step_limit) << what;
        EXPECT_EQ(r.pc, goes && taken ? TARGET : AT + info.length) << what;
      }
      EXPECT_EQ(r.tstates, static_cast<std::uint64_t>(LXI_STATES + tstates(op, taken))) << what;
    }
  }
}

// A run's total, however it ends, in each way the engine runs: the key
// poll on, off, with a trace and in step mode (whose hook sees the total
// before each instruction, as the trace does).
struct total_case {
  const char* name;
  std::vector<std::uint8_t> code;
  run_end end;
  std::uint64_t tstates;
};

std::vector<std::uint64_t> hook_totals;

TEST(TStates, RunTotalsCountWhatWasCarriedOut) {
  const total_case rows[] = {
      // LXI 10, sixteen times DCX 6 MOV 4 ORA 4, fifteen taken JNZ 10 and
      // one not 7, HLT 5.
      {"delay loop",
       {0x01, 0x10, 0x00, 0x0B, 0x78, 0xB1, 0xC2, 0x03, 0x20, 0x76},
       run_end::halt,
       10 + 16 * 14 + 15 * 10 + 7 + 5},
      // LXI H 10; MOV M,A faults and is not counted.
      {"a store outside the window", {0x21, 0x00, 0x40, 0x77}, run_end::memory_fault, 10},
      // LXI SP 10, STC 4; CC is taken and cannot push.
      {"a taken call that cannot push", {0x31, 0x01, 0x20, 0x37, 0xDC, 0x00, 0x20}, run_end::memory_fault, 14},
      // LXI H 10, PUSH 12, RET 10 to 3000H: the return that left is counted.
      {"a return into the data area", {0x21, 0x00, 0x30, 0xE5, 0xC9}, run_end::illegal_jump, 32},
      // RZ not taken 6, RC taken 12 to the pushed 2008H, HLT 5.
      {"returns both ways",
       {0x21, 0x08, 0x20, 0xE5, 0xB7, 0x37, 0xC8, 0xD8, 0x76},
       run_end::halt,
       10 + 12 + 4 + 4 + 6 + 12 + 5},
  };
  enum way { polled, unpolled, traced, stepped };
  for (const total_case& row : rows) {
    for (way w : {polled, unpolled, traced, stepped}) {
      std::memset(mem, 0, sizeof mem);
      std::memcpy(mem + (PROG_START - MEM_BASE), row.code.data(), row.code.size());
      A = static_cast<unsigned char>(1);  // ORA A clears Z
      hook_totals.clear();
      run_options o;
      o.nop_pause = false;
      o.poll_keys = w == polled || w == stepped;
      if (w == traced) o.trace = [](void*, std::uint16_t, std::uint16_t, std::uint64_t t) { hook_totals.push_back(t); };
      if (w == stepped)
        o.step_wait = [](std::uint16_t, int, std::uint64_t t) {
          hook_totals.push_back(t);
          return NO_KEY;
        };
      const run_result r = run_program(screen_machine, o);
      const std::string what = std::string(row.name) + " way " + std::to_string(w);
      EXPECT_EQ(r.end, row.end) << what;
      EXPECT_EQ(r.tstates, row.tstates) << what;
      if (w == traced || w == stepped) {
        ASSERT_FALSE(hook_totals.empty()) << what;
        EXPECT_EQ(hook_totals.front(), 0u) << what;
        for (std::size_t k = 1; k < hook_totals.size(); ++k) EXPECT_GT(hook_totals[k], hook_totals[k - 1]) << what;
        EXPECT_LE(hook_totals.back(), r.tstates) << what;
      }
    }
  }
}

}  // namespace
