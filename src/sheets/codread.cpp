#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "sheets/codfile.h"

namespace {

constexpr std::string_view FOOTER = " Cop";

// The reading position; line counts the file's lines, the header's three included.
struct cursor {
  std::string_view text;
  std::size_t pos = 0;
  int line = 4;
};

// Up to n characters, stopping early after a line end or at the end of the text.
std::string_view read(cursor& c, std::size_t n) {
  std::size_t start = c.pos;
  while (c.pos < c.text.size() && c.pos - start < n) {
    if (c.text[c.pos++] == '\n') {
      ++c.line;
      break;
    }
  }
  return c.text.substr(start, c.pos - start);
}

bool ends_line(std::string_view piece) { return !piece.empty() && piece.back() == '\n'; }

bool is_hex(std::string_view s) {
  for (char ch : s)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))) return false;
  return true;
}

// Shows a field in a message; control and other odd bytes become '?'.
std::string shown(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) out += (ch >= ' ' && ch <= '~') ? ch : '?';
  return out + "\"";
}

std::string at_line(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

std::string hex4(int v) {
  char s[8];
  std::snprintf(s, sizeof s, "%04XH", static_cast<unsigned>(v));
  return s;
}

// What each refusal expected there, for the reader of the message.
const std::string ENDS_EARLY = "the file ends before its closing \" Cop\" line";
// The line comes last: the simulator's box shows a reason's start.
std::string ends_early(int line) { return ENDS_EARLY + " (it ends on line " + std::to_string(line) + ")"; }
const std::string ENTRY_SHAPE = " (a program line has 29 characters: address, mnemonic, operand, opcode)";

struct reader {
  cursor c;
  cod_read result;

  bool refuse(std::string why) {
    result.reason = std::move(why);
    return false;
  }

  // A fixed-width field that must lie inside one line.
  bool field(std::size_t n, std::string_view& out) {
    int line = c.line;
    out = read(c, n);
    if (ends_line(out)) return refuse(at_line(line, "the line is too short" + ENTRY_SHAPE));
    if (out.size() < n) return refuse(ends_early(c.line));
    return true;
  }

  bool entry() {
    int line = c.line;
    std::string_view skip, mnemonic, operand, opcode;
    if (!field(3, skip) || !field(COD_MNEMONIC_CHARS, mnemonic) || !field(2, skip) ||
        !field(COD_OPERAND_CHARS, operand) || !field(2, skip) || !field(2, opcode))
      return false;
    if (!is_hex(opcode))
      return refuse(at_line(line, "the opcode " + shown(opcode) + " is not hexadecimal (two digits 0-9, A-F)"));
    auto& entries = result.program.entries;
    if (result.program.origin + static_cast<int>(entries.size()) + 2 > WINDOW_END)
      return refuse(at_line(line, "the program with its closing HLT does not fit below 4000H"));
    cod_entry e;
    e.opcd = atoh(opcode);
    std::memcpy(e.mnemonic, mnemonic.data(), mnemonic.size());
    std::memcpy(e.operand, operand.data(), operand.size());
    entries.push_back(e);

    std::string_view tail = read(c, 4);
    if (!ends_line(tail))
      return refuse(tail.size() < 4 ? ends_early(c.line) : at_line(line, "the line is too long" + ENTRY_SHAPE));
    return true;
  }

  enum class start { address, footer, refused };

  start stop(std::string why) {
    refuse(std::move(why));
    return start::refused;
  }

  // The start of a line: an entry's address field, or the empty line and
  // the closing line behind it.
  start line_start(std::string_view& address) {
    int line = c.line;
    std::string_view lead = read(c, 3);
    if (lead == "\n") {
      std::string_view footer = read(c, FOOTER.size());
      if (footer == FOOTER) return start::footer;
      if (footer.size() < FOOTER.size() && !ends_line(footer)) return stop(ends_early(c.line));
      return stop(at_line(line, "an empty line that is not followed by the closing \" Cop\" line"));
    }
    if (ends_line(lead)) return stop(at_line(line, "the line is too short" + ENTRY_SHAPE));
    if (lead.size() < 3) return stop(ends_early(c.line));
    if (!field(4, address)) return start::refused;
    if (address == FOOTER) return start::footer;
    if (lead == FOOTER.substr(0, 3) && address[0] == FOOTER[3])
      return stop(at_line(line, "the empty line before the closing \" Cop\" line is missing"));
    return start::address;
  }

  bool origin() {
    int line = c.line;
    std::string_view address;
    start s = line_start(address);
    if (s == start::footer) return refuse("the file holds no program lines; line 4 should be the first one");
    if (s == start::refused) return false;
    if (!is_hex(address))
      return refuse(at_line(line, "the address " + shown(address) + " is not hexadecimal (four digits 0-9, A-F)"));
    int origin = atoh(address);
    if (origin < static_cast<int>(MEM_BASE) || origin >= WINDOW_END)
      return refuse(at_line(line, "the origin " + hex4(origin) + " lies outside 2000H-3FFFH"));
    result.program.origin = origin;
    return true;
  }

  bool all() {
    if (!origin()) return false;
    for (;;) {
      if (!entry()) return false;
      std::string_view address;
      start s = line_start(address);
      if (s == start::footer) return true;
      if (s == start::refused) return false;
    }
  }
};

}  // namespace

int atoh(std::string_view s) {
  unsigned value = 0, weight = 1;
  for (auto it = s.rbegin(); it != s.rend(); ++it, weight *= 16) {
    int digit = (*it >= '0' && *it <= '9') ? *it - '0' : *it - 55;
    value += static_cast<unsigned>(digit) * weight;
  }
  return static_cast<unsigned short>(value);
}

cod_read cod_read_text(std::string_view text) {
  reader r{cursor{text}, {}};
  r.result.ok = r.all();
  if (!r.result.ok) r.result.program = cod_program{};
  return r.result;
}
