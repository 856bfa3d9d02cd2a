#include "asm/disassemble.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "asm/shown.h"
#include "sheets/mnemonics.h"

namespace {

constexpr int FIRST_ENTRY_LINE = 4;  // behind the header's three lines

struct decoded {
  int address;
  unsigned char opcode, low, high;
  instr_text text;
};

std::string trimmed(const char* field, std::size_t width) {
  std::string s(field, strnlen(field, width));
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

std::string at_line(std::size_t entry, const std::string& what) {
  return "line " + std::to_string(FIRST_ENTRY_LINE + entry) + ": " + what;
}

std::string hex_byte(unsigned v) {
  char s[8];
  std::snprintf(s, sizeof s, "%02XH", v);
  return s;
}

// A hexadecimal number as the assembler reads it: a leading 0 before A-F.
std::string literal(unsigned value, int digits) {
  char s[16] = {'0'};
  std::snprintf(s + 1, sizeof s - 1, "%0*XH", digits, value);
  return s[1] >= 'A' ? s : s + 1;
}

// A jump or call to the address in its operand (PCHL has none).
bool is_jump_or_call(unsigned char op) {
  const flow_kind f = OPCODES[op].flow;
  return (f == flow_kind::jump || f == flow_kind::call) && instruction_length(op) == 3;
}

std::string label(int address) {
  char s[8];
  std::snprintf(s, sizeof s, "L%04X", address);
  return s;
}

std::string line(const std::string& label_field, const std::string& mnemonic, const std::string& operand) {
  char s[64];
  std::snprintf(s, sizeof s, "%-8s%-5s%s", label_field.c_str(), mnemonic.c_str(), operand.c_str());
  std::string text(s);
  return text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
}

}  // namespace

asm_listing listing_to_asm(const cod_program& program) {
  asm_listing out;
  const auto& entries = program.entries;
  std::vector<decoded> code;
  for (std::size_t k = 0; k < entries.size();) {
    const cod_entry& e = entries[k];
    unsigned char op = static_cast<unsigned char>(e.opcd);
    std::string mnemonic = trimmed(e.mnemonic, COD_MNEMONIC_CHARS), operand = trimmed(e.operand, COD_OPERAND_CHARS);
    if (mnemonic.empty()) {
      out.reason = at_line(k, "a continuation line where an instruction should begin");
      return out;
    }
    std::size_t length = static_cast<std::size_t>(instruction_length(op));
    if (k + length > entries.size()) {
      out.reason = at_line(k, "the instruction " + shown(mnemonic) + " is cut short by the end of the program");
      return out;
    }
    for (std::size_t j = 1; j < length; ++j)
      if (!trimmed(entries[k + j].mnemonic, COD_MNEMONIC_CHARS).empty() ||
          !trimmed(entries[k + j].operand, COD_OPERAND_CHARS).empty()) {
        out.reason = at_line(k + j, "expected a continuation line of the instruction on line " +
                                        std::to_string(FIRST_ENTRY_LINE + k));
        return out;
      }
    unsigned char low = length > 1 ? static_cast<unsigned char>(entries[k + 1].opcd) : 0;
    unsigned char high = length > 2 ? static_cast<unsigned char>(entries[k + 2].opcd) : 0;
    instr_text t = instruction_text(op, low, high);
    if (std::strcmp(t.mnemonic, "???") == 0) {
      out.reason = at_line(k, "the opcode " + hex_byte(op) + " is not an 8085 instruction");
      return out;
    }
    if (mnemonic != t.mnemonic || operand != t.operand) {
      out.reason = at_line(k, "the texts \"" + shown(mnemonic + " " + operand) + "\" do not match the opcode " +
                                  hex_byte(op) + ", which the keypad shows as \"" + t.mnemonic + " " + t.operand +
                                  "\"");
      return out;
    }
    code.push_back({program.origin + static_cast<int>(k), op, low, high, t});
    k += length;
  }

  const int end = program.origin + static_cast<int>(entries.size());
  std::set<int> starts, targets;
  for (const decoded& d : code) starts.insert(d.address);
  for (const decoded& d : code) {
    int target = d.high << 8 | d.low;
    if (is_jump_or_call(d.opcode) && (starts.count(target) || target == end)) targets.insert(target);
  }

  if (program.origin != 0x2000) out.text += line("", "ORG", literal(static_cast<unsigned>(program.origin), 4));
  for (const decoded& d : code) {
    std::string operand = d.text.operand;
    int length = instruction_length(d.opcode);
    if (length > 1) {
      // The register part before the comma stays; the number is written anew.
      std::string prefix = operand.substr(0, operand.rfind(',') + 1);
      int target = d.high << 8 | d.low;
      if (length == 2)
        operand = prefix + literal(d.low, 2);
      else if (is_jump_or_call(d.opcode) && targets.count(target))
        operand = prefix + label(target);
      else
        operand = prefix + literal(static_cast<unsigned>(target), 4);
    }
    out.text += line(targets.count(d.address) ? label(d.address) + ":" : "", d.text.mnemonic, operand);
  }
  if (targets.count(end)) out.text += label(end) + ":\n";
  out.text += line("", "END", "");
  out.ok = true;
  return out;
}
