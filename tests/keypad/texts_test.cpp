// One source of instruction texts: every form the keypad can build, built
// by clicking, reads on the sheet as the runner's trace writes it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sheets/mnemonics.h"
#include "support/desk.h"

namespace {

struct press {
  desk::area keypad;
  std::string caption;
};
using form = std::vector<press>;  // the instruction click, then its operands

const std::vector<std::string> REGS = {"A", "B", "C", "D", "E", "H", "L", "M"};
const std::vector<std::string> CONDS = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};

// Each choice list multiplies the forms; fixed digits follow.
std::vector<form> forms_of(const std::string& caption) {
  const press instr{desk::INSTRUCTIONS, caption};
  const std::vector<press> byte = {{desk::DIGITS, "A"}, {desk::DIGITS, "5"}};
  const std::vector<press> word = {{desk::DIGITS, "1"}, {desk::DIGITS, "2"}, {desk::DIGITS, "3"}, {desk::DIGITS, "4"}};
  const auto with = [](form f, const std::vector<press>& tail) {
    f.insert(f.end(), tail.begin(), tail.end());
    return f;
  };
  const auto each = [&](desk::area a, const std::vector<std::string>& choices, const std::vector<press>& tail) {
    std::vector<form> out;
    for (const std::string& c : choices) out.push_back(with({instr, {a, c}}, tail));
    return out;
  };
  const std::set<std::string> one_reg = {"ADD", "ADC", "SUB", "SBB", "INR", "DCR", "ANA", "XRA", "ORA", "CMP"};
  const std::set<std::string> d8 = {"ADI", "ACI", "SUI", "SBI", "ANI", "XRI", "ORI", "CPI", "IN", "OUT"};
  const std::set<std::string> a16 = {"LDA", "STA", "LHLD", "SHLD", "JMP", "CALL"};
  if (caption == "MOV") {
    std::vector<form> out;
    for (const std::string& d : REGS)
      for (const std::string& s : REGS)
        if (d != "M" || s != "M") out.push_back({instr, {desk::REGISTERS, d}, {desk::REGISTERS, s}});
    return out;
  }
  if (caption == "MVI") return each(desk::REGISTERS, REGS, byte);
  if (one_reg.count(caption)) return each(desk::REGISTERS, REGS, {});
  if (d8.count(caption)) return {with({instr}, byte)};
  if (a16.count(caption)) return {with({instr}, word)};
  if (caption == "LXI") return each(desk::PAIRS, {"B", "D", "H", "SP"}, word);
  if (caption == "INX" || caption == "DCX" || caption == "DAD") return each(desk::PAIRS, {"B", "D", "H", "SP"}, {});
  if (caption == "PUSH" || caption == "POP") return each(desk::PAIRS, {"B", "D", "H", "PSW"}, {});
  if (caption == "LDAX" || caption == "STAX") return each(desk::PAIRS, {"B", "D"}, {});
  if (caption == "Jc" || caption == "Cc") return each(desk::CONDITIONS, CONDS, word);
  if (caption == "Rc") return each(desk::CONDITIONS, CONDS, {});
  if (caption == "RST") return each(desk::DIGITS, {"0", "1", "2", "3", "4", "5", "6", "7"}, {});
  return {{instr}};
}

// The list as lines of opcode, mnemonic and operand.
std::string entries() {
  std::string s;
  for (const opcode_list* n = sheet1.head->next; n; n = n->next) {
    char line[32];
    std::snprintf(line, sizeof line, "%02X|%s|%s\n", static_cast<unsigned>(n->opcd & 0xFF), n->mnemonic, n->operand);
    s += line;
  }
  return s;
}

struct entry {
  int opcd;
  std::string mnemonic, operand;
};

std::vector<entry> parse(const std::string& text) {
  std::vector<entry> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find('|'), b = line.find('|', a + 1);
    out.push_back({std::stoi(line.substr(0, a), nullptr, 16), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return out;
}

TEST(InstructionTexts, EveryBuiltFormReadsAsTheTraceWritesIt) {
  std::set<int> built;
  // A run per instruction button keeps each list short.
  for (int i = 0; i < UNDO_INDEX; ++i) {
    const std::vector<form> forms = forms_of(instruction[i]);
    scenario::script s;
    s.wait(20);
    // Each instruction ends with the 50 ms tone; the next starts after it.
    for (const form& f : forms) {
      for (const press& p : f) desk::tap(s, p.caption.c_str(), p.keypad);
      s.wait(100);
    }
    const scenario::outcome o = scenario::run(s, desk::run, entries);
    ASSERT_EQ(o.error, "") << instruction[i];
    const std::vector<entry> list = parse(o.report);
    std::size_t k = 0, instructions = 0;
    while (k < list.size()) {
      const entry& first = list[k];
      ASSERT_NE(first.mnemonic, " ") << instruction[i] << " entry " << k;
      std::size_t length = 1;
      while (k + length < list.size() && list[k + length].mnemonic == " ") ++length;
      const unsigned char op = static_cast<unsigned char>(first.opcd);
      const int low = length > 1 ? list[k + 1].opcd : 0, high = length > 2 ? list[k + 2].opcd : 0;
      const instr_text t = instruction_text(op, static_cast<unsigned char>(low), static_cast<unsigned char>(high));
      EXPECT_EQ(first.mnemonic, t.mnemonic) << std::hex << int{op};
      EXPECT_EQ(first.operand, t.operand) << std::hex << int{op};
      EXPECT_EQ(static_cast<int>(length), instruction_length(op)) << std::hex << int{op};
      EXPECT_TRUE(built.insert(op).second) << "built twice: " << std::hex << int{op};
      k += length;
      ++instructions;
    }
    EXPECT_EQ(instructions, forms.size()) << instruction[i];
  }
  // Every opcode the 8085 defines, and none other.
  std::set<int> defined;
  for (int op = 0; op < 256; ++op)
    if (std::string(instruction_text(static_cast<unsigned char>(op), 0, 0).mnemonic) != "???") defined.insert(op);
  EXPECT_EQ(built, defined);
}

}  // namespace
