// The 8085's instructions, written down once: the keypad's builders, the
// assembler, the Coding Sheet's texts, the listing converter, the
// translator and the T-state count all read this table. Header-only and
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
// Each column that does not apply repeats T. The 8085 leaves ten codes
// undefined (UNDEFINED below); the simulator steps over
// them as one-byte instructions that do nothing, and counts them as a NOP.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// Register, pair and condition names in the order of their codes in an opcode.
inline constexpr const char* REGISTER_NAME[8] = {"B", "C", "D", "E", "H", "L", "M", "A"};
inline constexpr const char* PAIR_NAME[4] = {"B", "D", "H", "SP"};  // PUSH and POP: PSW for SP
inline constexpr const char* PAIR_PSW_NAME = "PSW";
inline constexpr const char* CONDITION_NAME[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
constexpr int M_CODE = 6;      // M's register code: the byte at HL
constexpr int SP_CODE = 3;    // SP's pair code (PSW's for PUSH and POP)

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

struct instruction_family {
  const char* name;
  std::uint8_t base;
  operand_form form;
  std::uint8_t length;
  flow_kind flow;
  std::uint8_t t, t_m, t_taken;
};

// clang-format off
inline constexpr instruction_family FAMILIES[] = {
//   name    base  form                           len flow               T  T(M) T(yes)
    {"MOV",  0x40, operand_form::reg_reg,         1, flow_kind::plain,   4,  7,  4},
    {"MVI",  0x06, operand_form::reg_byte,        2, flow_kind::plain,   7, 10,  7},
    {"LDA",  0x3A, operand_form::word,            3, flow_kind::plain,  13, 13, 13},
    {"STA",  0x32, operand_form::word,            3, flow_kind::plain,  13, 13, 13},
    {"LHLD", 0x2A, operand_form::word,            3, flow_kind::plain,  16, 16, 16},
    {"SHLD", 0x22, operand_form::word,            3, flow_kind::plain,  16, 16, 16},
    {"LDAX", 0x0A, operand_form::pair_bd,         1, flow_kind::plain,   7,  7,  7},
    {"STAX", 0x02, operand_form::pair_bd,         1, flow_kind::plain,   7,  7,  7},
    {"LXI",  0x01, operand_form::pair_word,       3, flow_kind::plain,  10, 10, 10},
    {"XCHG", 0xEB, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"HLT",  0x76, operand_form::none,            1, flow_kind::stop,    5,  5,  5},
    {"NOP",  0x00, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"ADD",  0x80, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"ADI",  0xC6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"ADC",  0x88, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"ACI",  0xCE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"SUB",  0x90, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"SUI",  0xD6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"SBB",  0x98, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"SBI",  0xDE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"INR",  0x04, operand_form::reg_dest,        1, flow_kind::plain,   4, 10,  4},
    {"DCR",  0x05, operand_form::reg_dest,        1, flow_kind::plain,   4, 10,  4},
    {"INX",  0x03, operand_form::pair,            1, flow_kind::plain,   6,  6,  6},
    {"DCX",  0x0B, operand_form::pair,            1, flow_kind::plain,   6,  6,  6},
    {"DAD",  0x09, operand_form::pair,            1, flow_kind::plain,  10, 10, 10},
    {"DAA",  0x27, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"ANA",  0xA0, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"ANI",  0xE6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"XRA",  0xA8, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"XRI",  0xEE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"ORA",  0xB0, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"ORI",  0xF6, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"RLC",  0x07, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"RRC",  0x0F, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"RAL",  0x17, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"RAR",  0x1F, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"CMP",  0xB8, operand_form::reg,             1, flow_kind::plain,   4,  7,  4},
    {"CPI",  0xFE, operand_form::byte,            2, flow_kind::plain,   7,  7,  7},
    {"CMC",  0x3F, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"STC",  0x37, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"JMP",  0xC3, operand_form::word,            3, flow_kind::jump,   10, 10, 10},
    {"Jc",   0xC2, operand_form::condition_word,  3, flow_kind::jump,    7,  7, 10},
    {"CALL", 0xCD, operand_form::word,            3, flow_kind::call,   18, 18, 18},
    {"Cc",   0xC4, operand_form::condition_word,  3, flow_kind::call,    9,  9, 18},
    {"RET",  0xC9, operand_form::none,            1, flow_kind::ret,    10, 10, 10},
    {"Rc",   0xC0, operand_form::condition,       1, flow_kind::ret,     6,  6, 12},
    // RST n changes nothing here: the simulator has no interrupt vectors.
    {"RST",  0xC7, operand_form::rst,             1, flow_kind::plain,  12, 12, 12},
    {"PCHL", 0xE9, operand_form::none,            1, flow_kind::jump,    6,  6,  6},
    {"PUSH", 0xC5, operand_form::pair_psw,        1, flow_kind::plain,  12, 12, 12},
    {"POP",  0xC1, operand_form::pair_psw,        1, flow_kind::plain,  10, 10, 10},
    {"XTHL", 0xE3, operand_form::none,            1, flow_kind::plain,  16, 16, 16},
    {"SPHL", 0xF9, operand_form::none,            1, flow_kind::plain,   6,  6,  6},
    // IN and OUT skip their port byte: the simulator has no ports.
    {"IN",   0xDB, operand_form::byte,            2, flow_kind::plain,  10, 10, 10},
    {"OUT",  0xD3, operand_form::byte,            2, flow_kind::plain,  10, 10, 10},
    // EI, DI, RIM and SIM change nothing: the simulator has no interrupts
    // or serial lines.
    {"EI",   0xFB, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"DI",   0xF3, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"RIM",  0x20, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"SIM",  0x30, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
    {"CMA",  0x2F, operand_form::none,            1, flow_kind::plain,   4,  4,  4},
};
// clang-format on

constexpr int FAMILY_COUNT = static_cast<int>(std::size(FAMILIES));
constexpr std::uint8_t OP_HLT = 0x76, OP_NOP = 0x00;
inline constexpr std::uint8_t UNDEFINED[] = {0x08, 0x10, 0x18, 0x28, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD};

// Bytes that follow the opcode in each form.
constexpr int operand_bytes(operand_form f) {
  switch (f) {
    case operand_form::reg_byte: case operand_form::byte: return 1;
    case operand_form::pair_word: case operand_form::word: case operand_form::condition_word: return 2;
    default: return 0;
  }
}
constexpr bool is_conditional(operand_form f) {
  return f == operand_form::condition || f == operand_form::condition_word;
}

// What one opcode is: its family (NO_FAMILY for an undefined code), its
// operand codes and what it costs.
constexpr std::uint8_t NO_FAMILY = 0xFF;
struct opcode_info {
  std::uint8_t family = NO_FAMILY;
  std::uint8_t length = 1;
  flow_kind flow = flow_kind::plain;
  bool conditional = false;
  std::uint8_t t = 4, t_taken = 4;  // t_taken: the condition holds (t otherwise)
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
    case operand_form::reg_dest: case operand_form::reg_byte: return {8, DEST_SHIFT};
    case operand_form::reg_reg: return {64, SOURCE_SHIFT};
    case operand_form::pair: case operand_form::pair_psw: case operand_form::pair_word: return {4, PAIR_SHIFT};
    case operand_form::pair_bd: return {2, PAIR_SHIFT};
    case operand_form::condition: case operand_form::condition_word: return {8, CONDITION_SHIFT};
    case operand_form::rst: return {8, RST_SHIFT};
    default: return {1, 0};
  }
}

constexpr bool names_m(operand_form f, std::uint8_t op) {
  switch (f) {
    case operand_form::reg: return (op & 7) == M_CODE;
    case operand_form::reg_dest: case operand_form::reg_byte: return ((op >> DEST_SHIFT) & 7) == M_CODE;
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
      t[op] = {static_cast<std::uint8_t>(k), fam.length, fam.flow, is_conditional(fam.form), m ? fam.t_m : fam.t,
               m ? fam.t_m : fam.t_taken};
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
