// The 8085's instructions, written down once: the keypad's builders, the
// assembler, the Coding Sheet's texts, the listing converter, the
// translator, the bench's reasons and the T-state count all read this table. Header-only and
// constexpr, so that every reader gets it without linking the machine.
//
// How to read a row of FAMILIES: one row an instruction family, that is a
// mnemonic with every opcode its operands make.
//   name    the mnemonic; Jc, Cc and Rc stand for J, C and R followed by a
//           condition name (JNZ .. JM), as on the keypad.
//   base    the opcode with every operand code 0 (MOV B,B for MOV).
//   form    which operand codes go into which bits of the opcode, and
//           which bytes follow it (see operand_form).
//   len     bytes of the instruction, opcode included.
//   flow    where the run goes on after it (see flow_kind).
//   T       clock states (T-states) as Intel's 8085 manual gives them;
//   T(M)    the same with M as its register operand (memory at HL);
//   T(yes)  the same for a conditional one whose condition holds.
//   flags   how it sets the flags, and so which (see flag_rule).
//   mem     what it does to memory besides fetching itself (see memory_use);
//           for a register operand, only when that register is M.
//   SP      1 when it moves the stack pointer (a pair form also moves it
//           when it writes the pair SP).
//   writes  the registers it writes (see reg_write).
//   cycles  its machine cycles for T, T(M) and T(yes), in the letters of
//           Intel's instruction summary (see cycle_letter); each adds up
//           to its T column, or the build stops.
// A T(M) or T(yes) column, or its cycles, that does not apply repeats T's.
// A conditional call or return does what its mem and SP say only when its
// condition holds. The cycles are the 8085's bus even where the simulator
// does less (RST, IN, OUT). The 8085 leaves ten codes undefined (UNDEFINED
// below); the simulator steps over them as one-byte instructions that do
// nothing, and counts them as a NOP.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/alu.h"

// Register, pair and condition names in the order of their codes in an opcode.
inline constexpr const char* REGISTER_NAME[8] = {"B", "C", "D", "E", "H", "L", "M", "A"};
inline constexpr const char* PAIR_NAME[4] = {"B", "D", "H", "SP"};  // PUSH and POP: PSW for SP
inline constexpr const char* PAIR_PSW_NAME = "PSW";
inline constexpr const char* CONDITION_NAME[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
constexpr int M_CODE = 6;   // M's register code: the byte at HL
constexpr int SP_CODE = 3;  // SP's pair code (PSW's for PUSH and POP)

// Where the operand codes go: a register in bits 0-2 (source) or 3-5
// (destination), a pair in bits 4-5, a condition or RST's number in bits 3-5.
constexpr int SOURCE_SHIFT = 0, DEST_SHIFT = 3, PAIR_SHIFT = 4, CONDITION_SHIFT = 3, RST_SHIFT = 3;

enum class operand_form : std::uint8_t {
  none,            // HLT
  reg,             // ADD r: a source register
  reg_dest,        // INR r: a destination register
  reg_reg,         // MOV d,s (M,M is HLT's code)
  reg_byte,        // MVI r,data: a destination register and a data byte
  pair,            // INX rp: B, D, H or SP
  pair_bd,         // LDAX rp: B or D
  pair_psw,        // PUSH rp: B, D, H or PSW
  pair_word,       // LXI rp,data16: B, D, H or SP and a word
  byte,            // ADI data, IN port: one byte
  word,            // LDA addr, JMP addr: a word, low byte first
  condition,       // Rc: a condition
  condition_word,  // Jc addr: a condition and an address
  rst,             // RST n: 0-7
};

enum class flow_kind : std::uint8_t {
  plain,  // on to the next instruction
  stop,   // the run ends (HLT)
  jump,   // to its address (PCHL: to HL)
  call,   // to its address, the return address pushed
  ret,    // to the address popped
};

// The flags column. Which flags each rule sets is flags_set's answer.
enum flag_rule : std::uint8_t {
  F_NONE,
  F_ADD,    // S Z AC P CY of a sum (ADD ADC ADI ACI)
  F_SUB,    // S Z AC P CY of a difference (SUB SBB SUI SBI CMP CPI)
  F_AND,    // S Z P of the result, AC set, CY cleared
  F_LOGIC,  // S Z P of the result, AC and CY cleared (XRA ORA and their immediates)
  F_INR,    // S Z AC P of the result, CY kept
  F_DCR,    // the same, for a decrement
  F_DAA,    // S Z AC P CY of the decimal adjust
  F_RL,     // CY from bit 7 of A (RLC RAL)
  F_RR,     // CY from bit 0 of A (RRC RAR)
  F_STC,    // CY set
  F_CMC,    // CY complemented
  F_DAD,    // CY from bit 15 of the sum
  F_PSW,    // all five from the stack, when the pair is PSW
};

// The mem column. MEM_RW on MOV: M as its source is read, as its destination written.
enum memory_use : std::uint8_t { MEM_NO, MEM_RD, MEM_WR, MEM_RW };

// The writes column.
enum reg_write : std::uint8_t {
  W_NONE,
  W_A,
  W_DEST,  // the register in bits 3-5 (M: memory, as mem says)
  W_PAIR,  // the pair in bits 4-5 (SP: the stack pointer; PSW: A and the flags)
  W_HL,
  W_DE_HL,  // both (XCHG)
};

// Machine cycles: what the bus does, one cycle after another. Intel's letters:
//   F  opcode fetch, 4 T-states       S  opcode fetch, 6 T-states
//   R  memory read                    W  memory write
//   I  I/O read                       O  I/O write
//   B  bus idle                       (R to B: 3 T-states each)
//   H  the halt state after HLT's fetch, counted as 1 T-state
// and M for MOV's access to M: a read when M is its source, a write when
// it is its destination.
enum class cycle_kind : std::uint8_t { fetch4, fetch6, read, write, io_read, io_write, idle, halt };
constexpr int cycle_tstates(cycle_kind k) {
  switch (k) {
    case cycle_kind::fetch4: return 4;
    case cycle_kind::fetch6: return 6;
    case cycle_kind::halt: return 1;
    default: return 3;
  }
}
constexpr char cycle_letter(cycle_kind k) { return "FSRWIOBH"[static_cast<int>(k)]; }

// An instruction's machine cycles in order; CALL and XTHL have the most.
constexpr int MAX_CYCLES = 5;
struct machine_cycles {
  std::uint8_t count = 1;
  std::array<cycle_kind, MAX_CYCLES> kind{};  // a fetch first
  constexpr int tstates() const {
    int n = 0;
    for (int k = 0; k < count; ++k) n += cycle_tstates(kind[k]);
    return n;
  }
};

struct instruction_family {
  const char* name;
  std::uint8_t base;
  operand_form form;
  std::uint8_t length;
  flow_kind flow;
  std::uint8_t t, t_m, t_taken;
  flag_rule flags;
  memory_use mem;
  bool moves_sp;
  reg_write writes;
  const char* cycles;
  const char* cycles_m;
  const char* cycles_taken;
};

// clang-format off
inline constexpr instruction_family FAMILIES[] = {
//   name    base  form                           len flow               T  T(M) T(yes) flags    mem     SP writes   cycles:T  T(M)     T(yes)
    {"MOV",  0x40, operand_form::reg_reg,         1, flow_kind::plain,   4,  7,  4, F_NONE,  MEM_RW, 0, W_DEST,  "F",     "FM",    "F"},
    {"MVI",  0x06, operand_form::reg_byte,        2, flow_kind::plain,   7, 10,  7, F_NONE,  MEM_WR, 0, W_DEST,  "FR",    "FRW",   "FR"},
    {"LDA",  0x3A, operand_form::word,            3, flow_kind::plain,  13, 13, 13, F_NONE,  MEM_RD, 0, W_A,     "FRRR",  "FRRR",  "FRRR"},
    {"STA",  0x32, operand_form::word,            3, flow_kind::plain,  13, 13, 13, F_NONE,  MEM_WR, 0, W_NONE,  "FRRW",  "FRRW",  "FRRW"},
    {"LHLD", 0x2A, operand_form::word,            3, flow_kind::plain,  16, 16, 16, F_NONE,  MEM_RD, 0, W_HL,    "FRRRR", "FRRRR", "FRRRR"},
    {"SHLD", 0x22, operand_form::word,            3, flow_kind::plain,  16, 16, 16, F_NONE,  MEM_WR, 0, W_NONE,  "FRRWW", "FRRWW", "FRRWW"},
    {"LDAX", 0x0A, operand_form::pair_bd,         1, flow_kind::plain,   7,  7,  7, F_NONE,  MEM_RD, 0, W_A,     "FR",    "FR",    "FR"},
    {"STAX", 0x02, operand_form::pair_bd,         1, flow_kind::plain,   7,  7,  7, F_NONE,  MEM_WR, 0, W_NONE,  "FW",    "FW",    "FW"},
    {"LXI",  0x01, operand_form::pair_word,       3, flow_kind::plain,  10, 10, 10, F_NONE,  MEM_NO, 0, W_PAIR,  "FRR",   "FRR",   "FRR"},
    {"XCHG", 0xEB, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_NONE,  MEM_NO, 0, W_DE_HL, "F",     "F",     "F"},
    {"HLT",  0x76, operand_form::none,            1, flow_kind::stop,    5,  5,  5, F_NONE,  MEM_NO, 0, W_NONE,  "FH",    "FH",    "FH"},
    {"NOP",  0x00, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_NONE,  MEM_NO, 0, W_NONE,  "F",     "F",     "F"},
    {"ADD",  0x80, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_ADD,   MEM_RD, 0, W_A,     "F",     "FR",    "F"},
    {"ADI",  0xC6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_ADD,   MEM_NO, 0, W_A,     "FR",    "FR",    "FR"},
    {"ADC",  0x88, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_ADD,   MEM_RD, 0, W_A,     "F",     "FR",    "F"},
    {"ACI",  0xCE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_ADD,   MEM_NO, 0, W_A,     "FR",    "FR",    "FR"},
    {"SUB",  0x90, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_SUB,   MEM_RD, 0, W_A,     "F",     "FR",    "F"},
    {"SUI",  0xD6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_SUB,   MEM_NO, 0, W_A,     "FR",    "FR",    "FR"},
    {"SBB",  0x98, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_SUB,   MEM_RD, 0, W_A,     "F",     "FR",    "F"},
    {"SBI",  0xDE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_SUB,   MEM_NO, 0, W_A,     "FR",    "FR",    "FR"},
    {"INR",  0x04, operand_form::reg_dest,        1, flow_kind::plain,   4, 10,  4, F_INR,   MEM_RW, 0, W_DEST,  "F",     "FRW",   "F"},
    {"DCR",  0x05, operand_form::reg_dest,        1, flow_kind::plain,   4, 10,  4, F_DCR,   MEM_RW, 0, W_DEST,  "F",     "FRW",   "F"},
    {"INX",  0x03, operand_form::pair,            1, flow_kind::plain,   6,  6,  6, F_NONE,  MEM_NO, 0, W_PAIR,  "S",     "S",     "S"},
    {"DCX",  0x0B, operand_form::pair,            1, flow_kind::plain,   6,  6,  6, F_NONE,  MEM_NO, 0, W_PAIR,  "S",     "S",     "S"},
    {"DAD",  0x09, operand_form::pair,            1, flow_kind::plain,  10, 10, 10, F_DAD,   MEM_NO, 0, W_HL,    "FBB",   "FBB",   "FBB"},
    {"DAA",  0x27, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_DAA,   MEM_NO, 0, W_A,     "F",     "F",     "F"},
    {"ANA",  0xA0, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_AND,   MEM_RD, 0, W_A,     "F",     "FR",    "F"},
    {"ANI",  0xE6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_AND,   MEM_NO, 0, W_A,     "FR",    "FR",    "FR"},
    {"XRA",  0xA8, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_LOGIC, MEM_RD, 0, W_A,     "F",     "FR",    "F"},
    {"XRI",  0xEE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_LOGIC, MEM_NO, 0, W_A,     "FR",    "FR",    "FR"},
    {"ORA",  0xB0, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_LOGIC, MEM_RD, 0, W_A,     "F",     "FR",    "F"},
    {"ORI",  0xF6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_LOGIC, MEM_NO, 0, W_A,     "FR",    "FR",    "FR"},
    {"RLC",  0x07, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_RL,    MEM_NO, 0, W_A,     "F",     "F",     "F"},
    {"RRC",  0x0F, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_RR,    MEM_NO, 0, W_A,     "F",     "F",     "F"},
    {"RAL",  0x17, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_RL,    MEM_NO, 0, W_A,     "F",     "F",     "F"},
    {"RAR",  0x1F, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_RR,    MEM_NO, 0, W_A,     "F",     "F",     "F"},
    {"CMP",  0xB8, operand_form::reg,             1, flow_kind::plain,   4,  7,  4, F_SUB,   MEM_RD, 0, W_NONE,  "F",     "FR",    "F"},
    {"CPI",  0xFE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7, F_SUB,   MEM_NO, 0, W_NONE,  "FR",    "FR",    "FR"},
    {"CMC",  0x3F, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_CMC,   MEM_NO, 0, W_NONE,  "F",     "F",     "F"},
    {"STC",  0x37, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_STC,   MEM_NO, 0, W_NONE,  "F",     "F",     "F"},
    {"JMP",  0xC3, operand_form::word,            3, flow_kind::jump,   10, 10, 10, F_NONE,  MEM_NO, 0, W_NONE,  "FRR",   "FRR",   "FRR"},
    {"Jc",   0xC2, operand_form::condition_word,  3, flow_kind::jump,    7,  7, 10, F_NONE,  MEM_NO, 0, W_NONE,  "FR",    "FR",    "FRR"},
    {"CALL", 0xCD, operand_form::word,            3, flow_kind::call,   18, 18, 18, F_NONE,  MEM_WR, 1, W_NONE,  "SRRWW", "SRRWW", "SRRWW"},
    {"Cc",   0xC4, operand_form::condition_word,  3, flow_kind::call,    9,  9, 18, F_NONE,  MEM_WR, 1, W_NONE,  "SR",    "SR",    "SRRWW"},
    {"RET",  0xC9, operand_form::none,            1, flow_kind::ret,    10, 10, 10, F_NONE,  MEM_RD, 1, W_NONE,  "FRR",   "FRR",   "FRR"},
    {"Rc",   0xC0, operand_form::condition,       1, flow_kind::ret,     6,  6, 12, F_NONE,  MEM_RD, 1, W_NONE,  "S",     "S",     "SRR"},
    // RST n changes nothing here: the simulator has no interrupt vectors.
    {"RST",  0xC7, operand_form::rst,             1, flow_kind::plain,  12, 12, 12, F_NONE,  MEM_NO, 0, W_NONE,  "SWW",   "SWW",   "SWW"},
    {"PCHL", 0xE9, operand_form::none,            1, flow_kind::jump,    6,  6,  6, F_NONE,  MEM_NO, 0, W_NONE,  "S",     "S",     "S"},
    {"PUSH", 0xC5, operand_form::pair_psw,        1, flow_kind::plain,  12, 12, 12, F_NONE,  MEM_WR, 1, W_NONE,  "SWW",   "SWW",   "SWW"},
    {"POP",  0xC1, operand_form::pair_psw,        1, flow_kind::plain,  10, 10, 10, F_PSW,   MEM_RD, 1, W_PAIR,  "FRR",   "FRR",   "FRR"},
    {"XTHL", 0xE3, operand_form::none,            1, flow_kind::plain,  16, 16, 16, F_NONE,  MEM_RW, 0, W_HL,    "FRRWW", "FRRWW", "FRRWW"},
    {"SPHL", 0xF9, operand_form::none,            1, flow_kind::plain,   6,  6,  6, F_NONE,  MEM_NO, 1, W_NONE,  "S",     "S",     "S"},
    // IN and OUT skip their port byte: the simulator has no ports.
    {"IN",   0xDB, operand_form::byte,            2, flow_kind::plain,  10, 10, 10, F_NONE,  MEM_NO, 0, W_NONE,  "FRI",   "FRI",   "FRI"},
    {"OUT",  0xD3, operand_form::byte,            2, flow_kind::plain,  10, 10, 10, F_NONE,  MEM_NO, 0, W_NONE,  "FRO",   "FRO",   "FRO"},
    // EI, DI, RIM and SIM change nothing: the simulator has no interrupts
    // or serial lines.
    {"EI",   0xFB, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_NONE,  MEM_NO, 0, W_NONE,  "F",     "F",     "F"},
    {"DI",   0xF3, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_NONE,  MEM_NO, 0, W_NONE,  "F",     "F",     "F"},
    {"RIM",  0x20, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_NONE,  MEM_NO, 0, W_NONE,  "F",     "F",     "F"},
    {"SIM",  0x30, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_NONE,  MEM_NO, 0, W_NONE,  "F",     "F",     "F"},
    {"CMA",  0x2F, operand_form::none,            1, flow_kind::plain,   4,  4,  4, F_NONE,  MEM_NO, 0, W_A,     "F",     "F",     "F"},
};
// clang-format on

constexpr int FAMILY_COUNT = static_cast<int>(std::size(FAMILIES));
constexpr std::uint8_t OP_HLT = 0x76, OP_NOP = 0x00;
inline constexpr std::uint8_t UNDEFINED[] = {0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD};

// Bytes that follow the opcode in each form.
constexpr int operand_bytes(operand_form f) {
  switch (f) {
    case operand_form::reg_byte:
    case operand_form::byte: return 1;
    case operand_form::pair_word:
    case operand_form::word:
    case operand_form::condition_word: return 2;
    default: return 0;
  }
}
constexpr bool is_conditional(operand_form f) {
  return f == operand_form::condition || f == operand_form::condition_word;
}

// The flags a rule may change, as alu's flag bits.
constexpr std::uint8_t flags_set(flag_rule r) {
  switch (r) {
    case F_NONE: return 0;
    case F_INR:
    case F_DCR: return alu::FS | alu::FZ | alu::FAC | alu::FP;
    case F_RL:
    case F_RR:
    case F_STC:
    case F_CMC:
    case F_DAD: return alu::FCY;
    default: return alu::FLAG_MASK;
  }
}

// A register's bit in opcode_info::writes: 1 << its code (B 0 .. L 5, A 7).
constexpr std::uint8_t reg_bit(int code) { return static_cast<std::uint8_t>(1 << code); }

// What one opcode is: its family (NO_FAMILY for an undefined code), its
// operand codes, what it costs and what it does to the machine.
constexpr std::uint8_t NO_FAMILY = 0xFF;
struct opcode_info {
  std::uint8_t family = NO_FAMILY;
  std::uint8_t length = 1;
  flow_kind flow = flow_kind::plain;
  bool conditional = false;
  std::uint8_t t = 4, t_taken = 4;  // t_taken: the condition holds (t otherwise)
  flag_rule rule = F_NONE;
  std::uint8_t flags = 0;  // flags_set(rule)
  bool reads_memory = false, writes_memory = false, moves_sp = false;
  std::uint8_t writes = 0;  // reg_bit of each register it writes
};

namespace opcode_detail {

// The operand codes family f puts into its opcodes: how many, and the bit
// each starts at. MOV's pairs of registers are enumerated as 64 codes.
struct spread {
  int count, shift;
};
constexpr spread spread_of(operand_form f) {
  switch (f) {
    case operand_form::reg: return {8, SOURCE_SHIFT};
    case operand_form::reg_dest:
    case operand_form::reg_byte: return {8, DEST_SHIFT};
    case operand_form::reg_reg: return {64, SOURCE_SHIFT};
    case operand_form::pair:
    case operand_form::pair_psw:
    case operand_form::pair_word: return {4, PAIR_SHIFT};
    case operand_form::pair_bd: return {2, PAIR_SHIFT};
    case operand_form::condition:
    case operand_form::condition_word: return {8, CONDITION_SHIFT};
    case operand_form::rst: return {8, RST_SHIFT};
    default: return {1, 0};
  }
}

// What opcode op of family fam does to the machine: its columns with its
// operand codes read. A column its form has no operand for stops the build.
constexpr void add_effects(const instruction_family& fam, std::uint8_t op, opcode_info& i) {
  const int dest = (op >> DEST_SHIFT) & 7, src = (op >> SOURCE_SHIFT) & 7, pair = (op >> PAIR_SHIFT) & 3;
  const operand_form f = fam.form;
  const bool has_pair = f == operand_form::pair || f == operand_form::pair_bd || f == operand_form::pair_psw ||
                        f == operand_form::pair_word;
  const bool has_dest = f == operand_form::reg_dest || f == operand_form::reg_byte || f == operand_form::reg_reg;
  if (fam.flags == F_PSW && f != operand_form::pair_psw) throw "flags from PSW without a PSW operand";
  i.rule = fam.flags == F_PSW && pair != SP_CODE ? F_NONE : fam.flags;
  i.flags = flags_set(i.rule);
  // Memory, through M where the form names a register.
  const bool reads = fam.mem == MEM_RD || fam.mem == MEM_RW, writes = fam.mem == MEM_WR || fam.mem == MEM_RW;
  switch (f) {
    case operand_form::reg:
      if (writes) throw "a source register that is written";
      i.reads_memory = reads && src == M_CODE;
      break;
    case operand_form::reg_dest:
    case operand_form::reg_byte:
      i.reads_memory = reads && dest == M_CODE;
      i.writes_memory = writes && dest == M_CODE;
      break;
    case operand_form::reg_reg:
      if (fam.mem != MEM_RW) throw "MOV reads its source and writes its destination";
      i.reads_memory = src == M_CODE;
      i.writes_memory = dest == M_CODE;
      break;
    default: i.reads_memory = reads; i.writes_memory = writes;
  }
  // Registers, and SP as a pair.
  switch (fam.writes) {
    case W_NONE: break;
    case W_A: i.writes = reg_bit(7); break;
    case W_DEST:
      if (!has_dest) throw "a destination its form has no bits for";
      if (dest != M_CODE) i.writes = reg_bit(dest);
      break;
    case W_PAIR:
      if (!has_pair) throw "a pair its form has no bits for";
      if (pair != SP_CODE)
        i.writes = static_cast<std::uint8_t>(reg_bit(2 * pair) | reg_bit(2 * pair + 1));
      else if (f == operand_form::pair_psw)
        i.writes = reg_bit(7);
      else
        i.moves_sp = true;
      break;
    case W_HL: i.writes = reg_bit(4) | reg_bit(5); break;
    case W_DE_HL: i.writes = reg_bit(2) | reg_bit(3) | reg_bit(4) | reg_bit(5); break;
  }
  i.moves_sp = i.moves_sp || fam.moves_sp;
  if ((fam.flow == flow_kind::call && !(i.writes_memory && i.moves_sp)) ||
      (fam.flow == flow_kind::ret && !(i.reads_memory && i.moves_sp)))
    throw "a call that pushes nothing or a return that pops nothing";
}

// Intel's letters as cycles; M as op's access to M.
constexpr machine_cycles parse_cycles(const char* letters, std::uint8_t op) {
  machine_cycles c{0, {}};
  for (const char* l = letters; *l; ++l) {
    if (c.count == MAX_CYCLES) throw "more machine cycles than MAX_CYCLES";
    cycle_kind k{};
    switch (*l) {
      case 'F': k = cycle_kind::fetch4; break;
      case 'S': k = cycle_kind::fetch6; break;
      case 'R': k = cycle_kind::read; break;
      case 'W': k = cycle_kind::write; break;
      case 'I': k = cycle_kind::io_read; break;
      case 'O': k = cycle_kind::io_write; break;
      case 'B': k = cycle_kind::idle; break;
      case 'H': k = cycle_kind::halt; break;
      case 'M': k = ((op >> SOURCE_SHIFT) & 7) == M_CODE ? cycle_kind::read : cycle_kind::write; break;
      default: throw "a machine cycle letter that Intel's summary does not use";
    }
    if ((c.count == 0) != (k == cycle_kind::fetch4 || k == cycle_kind::fetch6))
      throw "cycles that do not start with one fetch";
    c.kind[c.count++] = k;
  }
  return c;
}

constexpr bool names_m(operand_form f, std::uint8_t op) {
  switch (f) {
    case operand_form::reg: return (op & 7) == M_CODE;
    case operand_form::reg_dest:
    case operand_form::reg_byte: return ((op >> DEST_SHIFT) & 7) == M_CODE;
    case operand_form::reg_reg: return (op & 7) == M_CODE || ((op >> DEST_SHIFT) & 7) == M_CODE;
    default: return false;
  }
}

// A table that gives one opcode to two families, or a length that does not
// match the form, stops the build here.
constexpr std::array<opcode_info, 256> make_index() {
  std::array<opcode_info, 256> t{};
  for (int k = 0; k < FAMILY_COUNT; ++k) {
    const instruction_family& fam = FAMILIES[k];
    if (fam.length != 1 + operand_bytes(fam.form)) throw "a family's length does not match its form";
    const spread s = spread_of(fam.form);
    for (int code = 0; code < s.count; ++code) {
      const std::uint8_t op = static_cast<std::uint8_t>(fam.base + (code << s.shift));
      if (fam.form == operand_form::reg_reg && op == OP_HLT) continue;  // MOV M,M
      if (t[op].family != NO_FAMILY) throw "two families share an opcode";
      const bool m = names_m(fam.form, op);
      opcode_info& i = t[op];
      i.family = static_cast<std::uint8_t>(k);
      i.length = fam.length;
      i.flow = fam.flow;
      i.conditional = is_conditional(fam.form);
      i.t = m ? fam.t_m : fam.t;
      i.t_taken = m ? fam.t_m : fam.t_taken;
      add_effects(fam, op, i);
    }
  }
  for (std::uint8_t op : UNDEFINED)
    if (t[op].family != NO_FAMILY) throw "an undefined code belongs to a family";
  int defined = 0;
  for (const opcode_info& i : t) defined += i.family != NO_FAMILY;
  if (defined + static_cast<int>(std::size(UNDEFINED)) != 256) throw "an opcode is neither in a family nor undefined";
  return t;
}

}  // namespace opcode_detail

// Every opcode, indexed by its byte.
inline constexpr std::array<opcode_info, 256> OPCODES = opcode_detail::make_index();

namespace opcode_detail {

// By opcode, its machine cycles as conditions fail and as they hold: a
// table of its own, which only readers of the bus link.
constexpr std::array<std::array<machine_cycles, 2>, 256> make_cycles() {
  std::array<std::array<machine_cycles, 2>, 256> t{};
  for (int code = 0; code < 256; ++code) {
    const std::uint8_t op = static_cast<std::uint8_t>(code);
    const opcode_info& i = OPCODES[op];
    if (i.family == NO_FAMILY) continue;  // a NOP's fetch
    const instruction_family& fam = FAMILIES[i.family];
    const bool m = names_m(fam.form, op);
    t[op][0] = parse_cycles(m ? fam.cycles_m : fam.cycles, op);
    t[op][1] = parse_cycles(m ? fam.cycles_m : fam.cycles_taken, op);
    if (t[op][0].tstates() != i.t || t[op][1].tstates() != i.t_taken)
      throw "a row's machine cycles do not add up to its T-states";
  }
  return t;
}

}  // namespace opcode_detail

inline constexpr std::array<std::array<machine_cycles, 2>, 256> OPCODE_CYCLES = opcode_detail::make_cycles();

// Bytes in the instruction that starts with op: 1, 2 or 3.
constexpr int instruction_length(std::uint8_t op) { return OPCODES[op].length; }

// The family of op, or nullptr for an undefined code.
constexpr const instruction_family* family_of(std::uint8_t op) {
  return OPCODES[op].family == NO_FAMILY ? nullptr : &FAMILIES[OPCODES[op].family];
}

// The family named name (Jc, Cc and Rc by those names), or nullptr.
constexpr const instruction_family* family_named(std::string_view name) {
  for (const instruction_family& f : FAMILIES)
    if (name == f.name) return &f;
  return nullptr;
}

// Clock states of op: taken says whether a conditional jump, call or
// return finds its condition true (it does not matter for the others).
constexpr int tstates(std::uint8_t op, bool taken) { return taken ? OPCODES[op].t_taken : OPCODES[op].t; }

// The machine cycles of op: taken as for tstates.
constexpr const machine_cycles& cycles_of(std::uint8_t op, bool taken) { return OPCODE_CYCLES[op][taken]; }

// Whether the condition in op's bits 3-5 holds with this flag byte
// (S 80H, Z 40H, P 04H, CY 01H); true for an opcode with no condition.
constexpr bool condition_holds(std::uint8_t op, std::uint8_t flags) {
  if (!OPCODES[op].conditional) return true;
  constexpr std::uint8_t bit[4] = {0x40, 0x01, 0x04, 0x80};  // Z, CY, P, S
  const int cc = (op >> CONDITION_SHIFT) & 7;
  const bool set = flags & bit[cc / 2];
  return cc % 2 ? set : !set;
}

// Clock states the instruction op takes from a machine with this flag byte.
constexpr int tstates_with_flags(std::uint8_t op, std::uint8_t flags) {
  return tstates(op, condition_holds(op, flags));
}
