#include "asm/assemble.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "asm/shown.h"
#include "core/memory.h"
#include "sheets/mnemonics.h"

namespace {

constexpr long LITERAL_MAX = 0xFFFF;
// What a word operand takes, and so what a name may hold.
constexpr long SYMBOL_MIN = -0x8000;
constexpr long SYMBOL_MAX = 0xFFFF;

// How an instruction's operands are encoded into its opcode and bytes:
// the instruction table's forms; a conditional one has its condition,
// which the mnemonic names, in base already.
using form = operand_form;

struct op_form {
  form kind;
  unsigned char base;
};

std::optional<op_form> find_form(const std::string& name) {
  for (const instruction_family& f : FAMILIES) {
    if (!is_conditional(f.form)) {
      if (name == f.name) return op_form{f.form, f.base};
      continue;
    }
    // Jc, Cc, Rc: the letter, then a condition's name.
    for (int code = 0; code < 8; ++code)
      if (name.size() > 1 && name[0] == f.name[0] && name.substr(1) == CONDITION_NAME[code])
        return op_form{f.form, static_cast<unsigned char>(f.base + (code << CONDITION_SHIFT))};
  }
  return std::nullopt;
}

int register_code(const std::string& name) {
  for (int code = 0; code < 8; ++code)
    if (name == REGISTER_NAME[code]) return code;
  return -1;
}

const char* const DIRECTIVES[] = {"ORG", "EQU", "END", "DB", "DW", "DS"};

bool is_directive(const std::string& name) {
  return std::find(std::begin(DIRECTIVES), std::end(DIRECTIVES), name) != std::end(DIRECTIVES);
}

// A register, or a pair's name that no single register has.
bool is_register_name(const std::string& name) { return register_code(name) >= 0 || name == "SP" || name == "PSW"; }

bool is_reserved(const std::string& name) { return is_register_name(name) || is_directive(name) || find_form(name); }

std::string upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

std::string hex(long v) {
  if (v < 0) return std::to_string(v);
  char s[24];
  std::snprintf(s, sizeof s, "%04lXH", v);
  return s;
}

// A value as a source writes it in hexadecimal: 0FFH, 30H.
std::string shown_value_hex(long v) {
  char text[16];
  std::snprintf(text, sizeof text, "%lXH", v);
  return (text[0] >= 'A' ? "0" : "") + std::string(text);
}

// A value in a message: decimal, and hexadecimal too when they differ.
std::string shown_value(long v) { return std::to_string(v) + (v > 9 ? " (" + hex(v) + ")" : ""); }

// ---- Tokens of one line ----

const char* const HIGH_LOW =
    "HIGH and LOW are not taken here: give the byte itself (HIGH 3050H is 30H, LOW 3050H is 50H), or load the "
    "whole address into a pair with LXI";
const char* const NO_SET = "SET is not taken: a name gets its value once, with EQU (COUNT EQU 5)";


// A quoted text of one character is a character constant, of any other
// length a string, which only DB takes.
enum class tok { word, number, character, string, here, colon, comma, plus, minus, end };

struct token {
  tok kind;
  std::string text;  // words upper-cased; numbers as written; a string's characters
  int column;
  long value = 0;  // a character constant's code
};

struct error_sink {
  std::vector<asm_error>& errors;
  int line;
  bool add(int column, std::string message) {
    errors.push_back({line, column, std::move(message)});
    return false;
  }
};

bool is_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; }
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

std::string byte_hex(unsigned char b) {
  char s[8];
  std::snprintf(s, sizeof s, "%02XH", b);
  return s;
}

// The quoted text from text[open]; false after the message. A quote
// written twice stands for one.
bool quoted_text(std::string_view text, std::size_t& i, error_sink& err, token& out) {
  const char quote = text[i];
  out.column = static_cast<int>(i) + 1;
  for (++i;; ++i) {
    if (i == text.size()) return err.add(out.column, "the character constant has no closing quote");
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        ++i;
      } else {
        ++i;
        break;
      }
    } else if (ch >= 0x80) {
      return err.add(static_cast<int>(i) + 1, "a character outside ASCII (a byte " + byte_hex(ch) +
                                                  " of this file) cannot be quoted; give its code as a number");
    } else if (ch < ' ' || ch == 0x7F) {
      return err.add(static_cast<int>(i) + 1,
                     "a control character cannot be quoted; give its code (" + byte_hex(ch) + ") as a number");
    }
    out.text += text[i];
  }
  out.kind = out.text.size() == 1 ? tok::character : tok::string;
  out.value = out.text.size() == 1 ? static_cast<unsigned char>(out.text[0]) : 0;
  return true;
}

// False after reporting the first character that starts no token.
bool tokenize(std::string_view text, error_sink& err, std::vector<token>& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    int column = static_cast<int>(i) + 1;
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\f' || ch == '\v') {
      ++i;
    } else if (ch == ';') {
      break;
    } else if (is_letter(ch) || is_digit(ch)) {
      std::size_t from = i;
      while (i < text.size() && (is_letter(text[i]) || is_digit(text[i]))) ++i;
      std::string word(text.substr(from, i - from));
      out.push_back({is_digit(ch) ? tok::number : tok::word, is_digit(ch) ? word : upper(word), column});
    } else if (ch == '\'' || ch == '"') {
      token t{tok::string, "", column};
      if (!quoted_text(text, i, err, t)) return false;
      out.push_back(std::move(t));
    } else if (ch == '$') {
      std::size_t from = ++i;
      while (i < text.size() && (is_letter(text[i]) || is_digit(text[i]))) ++i;
      if (i > from) {
        // Some assemblers write hexadecimal as $3000.
        std::string digits = upper(std::string(text.substr(from, i - from)));
        bool hex = digits.find_first_not_of("0123456789ABCDEF") == std::string::npos;
        return err.add(column, shown_quoted("$" + digits) + " is not a number" +
                                   (hex ? " (a hexadecimal number ends in H: " +
                                              shown((is_digit(digits[0]) ? "" : "0") + digits) +
                                              "H; $ alone is the current address)"
                                        : ""));
      }
      out.push_back({tok::here, "$", column});
    } else if (ch == ':' || ch == ',' || ch == '+' || ch == '-') {
      tok kind = ch == ':' ? tok::colon : ch == ',' ? tok::comma : ch == '+' ? tok::plus : tok::minus;
      out.push_back({kind, std::string(1, ch), column});
      ++i;
    } else if (ch == '(' && !out.empty() && (out.back().text == "HIGH" || out.back().text == "LOW")) {
      return err.add(out.back().column, HIGH_LOW);
    } else if (ch == '*') {
      return err.add(column,
                     "unexpected character '*' (the address of the statement is written $, and values are "
                     "only added and subtracted)");
    } else {
      unsigned char byte = static_cast<unsigned char>(ch);
      if (byte >= 0x80)
        return err.add(column, "unexpected byte " + byte_hex(byte) +
                                   ": outside comments and quotes the source takes ASCII characters only");
      if (byte < ' ' || byte == 0x7F) return err.add(column, "unexpected control character " + byte_hex(byte));
      return err.add(column, "unexpected character " + shown_quoted(std::string(1, ch)));
    }
  }
  out.push_back({tok::end, "", static_cast<int>(std::min(i, text.size())) + 1});
  return true;
}

bool only_digits(const std::string& s, const char* digits) {
  return !s.empty() && s.find_first_not_of(digits) == std::string::npos;
}

// What a number written as other books and languages write it means here,
// as the end of a message: " (...)"; s is upper case and not a number here.
std::string other_book_number(const std::string& written) {
  const std::string s = upper(written);
  const std::string body = s.substr(0, s.size() - 1), tail = s.size() > 2 ? s.substr(2) : "";
  if ((s.back() == 'Q' || s.back() == 'O') && only_digits(body, "01234567")) {
    const long v = std::strtol(body.c_str(), nullptr, 8);
    if (v <= LITERAL_MAX)
      return " (octal numbers are not taken: " + shown(s) + " is " + std::to_string(v) + ", written " +
             (v > 9 ? shown_value_hex(v) : std::to_string(v)) + ")";
  }
  if (s.back() == 'D' && only_digits(body, "0123456789")) return " (a decimal number takes no D: " + shown(body) + ")";
  if (s.rfind("0X", 0) == 0 && only_digits(tail, "0123456789ABCDEF"))
    return " (a hexadecimal number ends in H: " + shown((is_digit(tail[0]) ? "" : "0") + tail) + "H)";
  if (s.rfind("0B", 0) == 0 && only_digits(tail, "01")) return " (a binary number ends in B: " + shown(tail) + "B)";
  if (only_digits(s, "0123456789ABCDEF")) return " (a hexadecimal number ends in H: " + shown(written) + "H)";
  return "";
}

// A numeric literal's value, or an empty result after the message.
std::optional<long> number_value(const token& t, error_sink& err) {
  std::string s = upper(t.text);
  int base = 10;
  std::string digits = s;
  if (s.back() == 'H') {
    base = 16;
    digits = s.substr(0, s.size() - 1);
  } else if (s.back() == 'B' && s.find_first_not_of("01", 0) == s.size() - 1) {
    base = 2;
    digits = s.substr(0, s.size() - 1);
  }
  const std::string allowed = base == 16 ? "0123456789ABCDEF" : base == 2 ? "01" : "0123456789";
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) {
    err.add(t.column, shown_quoted(t.text) + " is not a number" + other_book_number(t.text));
    return std::nullopt;
  }
  long value = 0;
  for (char ch : digits) {
    value = value * base + (is_digit(ch) ? ch - '0' : ch - 'A' + 10);
    if (value > LITERAL_MAX) {
      err.add(t.column, "the number " + shown(t.text) + " is out of range (the largest is FFFFH)");
      return std::nullopt;
    }
  }
  return value;
}

// ---- Statements ----

struct symbol {
  long value;
  int line;
};

// One operand as written: its tokens and where it starts.
struct operand {
  std::vector<token> tokens;
  int column;
};

struct instruction {
  int line;
  std::string mnemonic;
  int mnemonic_column;
  op_form shape;
  std::vector<operand> operands;
  long address;
};

// A DB or DW, its values taken in the second pass.
struct data_statement {
  int line, column;
  bool words;
  std::vector<operand> operands;
  long address;
};

// A name used in ORG, EQU or DS before it was defined.
struct early_use {
  int line, column;
  std::string name;
};

// Where a byte of the window was placed, to refuse placing it twice.
struct placement {
  int line = 0;  // 0: free
  int column = 0;
};

const char* const PROGRAM_BLOCK =
    "the instructions form one block, which becomes the listing, so DB, DW, DS and ORG go before or after it";

// An operand that is one quoted text, which DB takes as its characters.
const token* text_item(const operand& o) {
  return o.tokens.size() == 1 && (o.tokens[0].kind == tok::string || o.tokens[0].kind == tok::character) ? &o.tokens[0]
                                                                                                         : nullptr;
}

// The source as lines of '\n': a UTF-8 byte-order mark is dropped, and
// a CR on its own ends a line as older editors wrote them.
std::string plain_text(std::string_view source, std::vector<asm_error>& warnings) {
  constexpr std::string_view BOM = "\xEF\xBB\xBF";
  if (source.substr(0, BOM.size()) == BOM) {
    warnings.push_back({1, 1, "the UTF-8 byte-order mark at the start of the file is skipped"});
    source.remove_prefix(BOM.size());
  }
  std::string text(source);
  int line = 1;
  bool told = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++line;
    if (text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n')) continue;
    if (!told) warnings.push_back({line, 1, "the lines end in CR alone; each CR is read as a line end"});
    told = true;
    text[i] = '\n';
    ++line;
  }
  return text;
}

class assembler {
 public:
  explicit assembler(bool kit) : kit_(kit) {}

  asm_result run(std::string_view source) {
    const std::string text = plain_text(source, warnings_);
    int line = 0;
    for (std::size_t from = 0; from <= text.size() && !ended_;) {
      std::size_t to = text.find('\n', from);
      if (to == std::string::npos) to = text.size();
      statement(std::string_view(text).substr(from, to - from), ++line);
      from = to + 1;
    }
    for (const early_use& u : early_)
      error_sink{errors_, u.line}.add(u.column,
                                      symbols_.count(u.name)
                                          ? shown_quoted(u.name) +
                                                " is defined only below; ORG, EQU and DS take names defined above them"
                                      : u.name == "HIGH" || u.name == "LOW" ? HIGH_LOW
                                                                            : "undefined name " + shown_quoted(u.name));
    if (instructions_.empty() && errors_.empty()) errors_.push_back({1, 1, "the source holds no instruction"});
    if (!instructions_.empty()) closing_halt();
    for (const instruction& ins : instructions_) encode(ins);
    for (const instruction& ins : vector_code_) encode(ins);
    for (const data_statement& d : data_) encode_data(d);

    auto by_place = [](const asm_error& a, const asm_error& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    std::stable_sort(errors_.begin(), errors_.end(), by_place);
    std::stable_sort(warnings_.begin(), warnings_.end(), by_place);
    asm_result r;
    r.ok = errors_.empty();
    r.errors = std::move(errors_);
    r.warnings = std::move(warnings_);
    if (r.ok) {
      r.program = std::move(program_);
      for (const instruction& ins : instructions_) r.lines.push_back(ins.line);
      for (asm_data& d : bytes_)
        (d.address < static_cast<int>(VECTOR_BYTES) ? r.vectors : r.data).push_back(std::move(d));
      for (std::vector<asm_data>* list : {&r.data, &r.vectors})
        std::stable_sort(list->begin(), list->end(),
                         [](const asm_data& a, const asm_data& b) { return a.address < b.address; });
    }
    return r;
  }

 private:
  std::vector<asm_error> errors_, warnings_;
  std::map<std::string, symbol> symbols_;
  std::vector<instruction> instructions_;
  std::vector<data_statement> data_;
  std::vector<early_use> early_;
  std::vector<placement> placed_ = std::vector<placement>(MEM_SIZE);
  // The kit's restart vectors at 0000H-003FH: code and data there are
  // bytes for that memory, apart from the program's block.
  const bool kit_;
  std::vector<placement> vector_placed_ = std::vector<placement>(VECTOR_BYTES);
  std::vector<instruction> vector_code_;
  cod_program program_;
  std::vector<asm_data> bytes_;
  long address_ = PROG_START;
  long program_end_ = 0;   // one past the last instruction
  bool too_long_ = false;  // the program's overflow or misplacement has been reported
  bool ended_ = false;

  void define(const std::string& name, long value, const token& at, error_sink& err) {
    if (is_reserved(name)) {
      err.add(at.column, shown_quoted(name) + " is a reserved word and cannot be a name");
      return;
    }
    auto [it, fresh] = symbols_.try_emplace(name, symbol{value, err.line});
    if (!fresh)
      err.add(at.column, shown_quoted(name) + " is already defined on line " + std::to_string(it->second.line));
  }

  void statement(std::string_view text, int line) {
    error_sink err{errors_, line};
    std::vector<token> t;
    if (!tokenize(text, err, t)) return;
    std::size_t i = 0;
    const token* label = nullptr;
    bool named = t.size() > 1 && t[0].kind == tok::word;
    if (named && t[1].kind == tok::colon) {
      label = &t[0];
      i = 2;
    } else if (named && t[1].kind == tok::word && t[1].text == "EQU") {
      label = &t[0];
      i = 1;
    }
    if (named && t[i].kind == tok::word && t[i].text == "SET") {
      err.add(t[i].column, NO_SET);
      return;
    }
    if (named && i == 0 && t[1].kind == tok::word && t[1].text == "SET") {
      err.add(t[1].column, NO_SET);
      return;
    }
    const token& head = t[i];
    // Placed even when the rest of the line is wrong, so that its uses
    // elsewhere do not add errors of their own.
    if (label && head.text != "EQU" && head.text != "ORG") place_label(*label, err);
    if (head.kind == tok::end) return;
    if (head.kind != tok::word) {
      err.add(head.column, "expected a mnemonic, not " + shown_quoted(head.text));
      return;
    }
    std::vector<operand> operands;
    if (!split_operands(t, i + 1, err, operands)) return;

    if (head.text == "EQU") {
      if (!label) {
        err.add(head.column, "EQU needs a name before it");
      } else if (one_operand(head, operands, err)) {
        if (auto v = early_value(operands[0], err)) {
          // Every name holds 16 bits, so no sum of names can grow without bound.
          if (*v < SYMBOL_MIN || *v > SYMBOL_MAX) {
            err.add(operands[0].column, "the value " + shown_value(*v) + " is out of range for EQU (16 bits)");
            *v = 0;  // still defined, so that its uses add no errors of their own
          }
          define(label->text, *v, *label, err);
        }
      }
    } else if (head.text == "ORG") {
      if (one_operand(head, operands, err)) {
        if (auto v = early_value(operands[0], err)) {
          if (!placeable(*v))
            err.add(operands[0].column, "ORG " + hex(*v) + " lies outside " + memory_text() +
                                            (!kit_ && *v >= 0 && *v < static_cast<long>(VECTOR_BYTES)
                                                 ? " (the restart vectors 0000H-003FH take code only in the "
                                                   "trainer kit's mode)"
                                                 : ""));
          else
            address_ = *v;
        }
      }
      if (label) place_label(*label, err);
    } else if (head.text == "END") {
      if (!operands.empty()) err.add(operands[0].column, "END takes no operand");
      ended_ = true;
    } else if (head.text == "DB" || head.text == "DW") {
      add_data(head, std::move(operands), err);
    } else if (head.text == "DS") {
      reserve(head, operands, err);
    } else if (auto shape = find_form(head.text)) {
      add_instruction(head, *shape, std::move(operands), err);
    } else {
      bool missing_colon = t[i + 1].kind == tok::word && (find_form(t[i + 1].text) || is_directive(t[i + 1].text));
      err.add(head.column,
              "unknown mnemonic " + shown_quoted(head.text) + (missing_colon ? " (a label ends in a colon)" : ""));
    }
  }

  void place_label(const token& label, error_sink& err) { define(label.text, address_, label, err); }

  // Where code and data may go: the window, and in the kit the vectors.
  bool placeable(long a) const {
    return (a >= static_cast<long>(MEM_BASE) && a < WINDOW_END) ||
           (kit_ && a >= 0 && a < static_cast<long>(VECTOR_BYTES));
  }
  const char* memory_text() const { return kit_ ? "0000H-003FH and 2000H-3FFFH" : "2000H-3FFFH"; }
  bool in_vectors() const { return address_ < static_cast<long>(VECTOR_BYTES); }
  long area_end() const { return in_vectors() ? static_cast<long>(VECTOR_BYTES) : WINDOW_END; }
  placement& slot(long a) { return a < static_cast<long>(VECTOR_BYTES) ? vector_placed_[a] : placed_[a - MEM_BASE]; }

  bool split_operands(const std::vector<token>& t, std::size_t from, error_sink& err, std::vector<operand>& out) {
    if (t[from].kind == tok::end) return true;
    operand current{{}, t[from].column};
    for (std::size_t i = from;; ++i) {
      if (t[i].kind == tok::comma || t[i].kind == tok::end) {
        if (current.tokens.empty()) return err.add(t[i].column, "an operand is missing");
        out.push_back(std::move(current));
        if (t[i].kind == tok::end) return true;
        current = operand{{}, t[i + 1].column};
      } else if (t[i].kind == tok::colon) {
        return err.add(t[i].column, "unexpected ':'");
      } else {
        current.tokens.push_back(t[i]);
      }
    }
  }

  bool one_operand(const token& head, const std::vector<operand>& operands, error_sink& err) {
    if (operands.size() == 1) return true;
    return err.add(operands.empty() ? head.column : operands[1].column, head.text + " takes one value");
  }

  // ORG, EQU and DS: evaluated at once, from names defined above.
  std::optional<long> early_value(const operand& o, error_sink& err) {
    std::string missing;
    int missing_column = 0;
    auto v = evaluate(o, address_, err, &missing, &missing_column);
    if (!v && !missing.empty()) early_.push_back({err.line, missing_column, missing});
    return v;
  }

  // here is the value of $. When missing is given, an unknown name is left
  // to the caller. Each term is a literal, a character, $ or a name, none
  // beyond 16 bits, so the total would pass a long only after 2^47 terms,
  // far more than a line can hold.
  std::optional<long> evaluate(const operand& o, long here, error_sink& err, std::string* missing = nullptr,
                               int* missing_column = nullptr) {
    long total = 0;
    std::size_t i = 0;
    const auto& t = o.tokens;
    for (bool first = true;; first = false) {
      int sign = 1;
      if (i < t.size() && (t[i].kind == tok::plus || t[i].kind == tok::minus)) {
        if (t[i].kind == tok::minus) sign = -1;
        ++i;
      } else if (!first) {
        if (i == t.size()) return total;
        err.add(t[i].column, "expected + or - before " + shown_quoted(t[i].text));
        return std::nullopt;
      }
      if (i == t.size()) {
        err.add(t.back().column, "a value is missing after " + shown_quoted(t.back().text));
        return std::nullopt;
      }
      const token& term = t[i++];
      long value = 0;
      if (term.kind == tok::number) {
        auto v = number_value(term, err);
        if (!v) return std::nullopt;
        value = *v;
      } else if (term.kind == tok::character) {
        value = term.value;
      } else if (term.kind == tok::here) {
        value = here;
      } else if (term.kind == tok::string) {
        err.add(term.column, "a character constant holds exactly one character (only DB takes a string)");
        return std::nullopt;
      } else if (term.kind == tok::word) {
        if (is_register_name(term.text)) {
          err.add(term.column, shown_quoted(term.text) + " is a register, not a value");
          return std::nullopt;
        }
        auto it = symbols_.find(term.text);
        if (it == symbols_.end()) {
          if (missing) {
            *missing = term.text;
            *missing_column = term.column;
          } else if (term.text == "HIGH" || term.text == "LOW") {
            err.add(term.column, HIGH_LOW);
          } else {
            bool hex_digits = term.text.back() == 'H' &&
                              term.text.find_first_not_of("0123456789ABCDEF") == term.text.size() - 1;
            err.add(term.column,
                    "undefined name " + shown_quoted(term.text) +
                        (hex_digits ? " (a hexadecimal number starts with a digit: 0" + shown(term.text) + ")" : ""));
          }
          return std::nullopt;
        }
        value = it->second.value;
      } else {
        err.add(term.column, "expected a value, not " + shown_quoted(term.text));
        return std::nullopt;
      }
      total += sign * value;
    }
  }

  // Marks count bytes from address_ as placed by this statement; false
  // after the message when one was placed already.
  bool place(long count, int column, error_sink& err) {
    for (long a = address_; a < address_ + count; ++a) {
      placement& p = slot(a);
      if (p.line)
        return err.add(column, "the byte at " + hex(a) + " is placed already on line " + std::to_string(p.line));
    }
    for (long a = address_; a < address_ + count; ++a) slot(a) = {err.line, column};
    return true;
  }

  void add_instruction(const token& head, const op_form& shape, std::vector<operand> operands, error_sink& err) {
    long size = instruction_length(shape.base);
    if (in_vectors()) {
      if (address_ + size > static_cast<long>(VECTOR_BYTES))
        err.add(head.column, "the instruction passes 003FH, the end of the restart vectors");
      else
        place(size, head.column, err);
      vector_code_.push_back({err.line, head.text, head.column, shape, std::move(operands), address_});
      address_ += size;
      return;
    }
    bool apart = false;  // reported: its bytes are not placed, so that they add no error of their own
    if (instructions_.empty()) {
      program_.origin = static_cast<int>(address_);
      place_of_program(head, err);
    } else if (address_ != program_end_ && !too_long_) {
      // Taken as the start of the block from here on, so that the lines after it add no errors of their own.
      apart = !err.add(head.column, "this instruction does not follow the one on line " +
                                        std::to_string(instructions_.back().line) + ": " + PROGRAM_BLOCK);
    }
    if (!too_long_ && address_ + size + 1 > WINDOW_END) {
      too_long_ = true;
      err.add(head.column, "the program with its closing HLT passes 3FFFH");
    }
    if (!too_long_ && !apart) place(size, head.column, err);
    instructions_.push_back({err.line, head.text, head.column, shape, std::move(operands), address_});
    address_ += size;
    program_end_ = address_;
  }

  // Run starts at 2000H and may not leave 2000H-2FFFH: code from 3000H on
  // is never reached, and code above 2000H is reached through the bytes
  // below it, carried out as instructions.
  void place_of_program(const token& head, error_sink& err) {
    if (address_ >= static_cast<long>(DATA_START)) {
      err.add(head.column, "the program is placed at " + hex(address_) +
                               ", where Run never reaches it: a run starts at 2000H, and a jump out of 2000H-2FFFH "
                               "is illegal; place it from 2000H (ORG 2000H) and the data from 3000H on");
      too_long_ = true;  // said already: its bytes are neither placed nor said to pass 3FFFH
    } else if (address_ > static_cast<long>(PROG_START)) {
      warnings_.push_back(
          {err.line, head.column,
           "the program starts at " + hex(address_) + ", but Run starts at 2000H and slides through " +
               (address_ - PROG_START == 1 ? std::string("the byte")
                                           : "the " + std::to_string(address_ - PROG_START) + " bytes") +
               " below it (00H, NOP) to get there"});
    }
  }

  // Run adds an HLT behind the last instruction: no data may sit there.
  void closing_halt() {
    if (too_long_) return;
    const placement& p = placed_[program_end_ - MEM_BASE];
    if (p.line)
      error_sink{errors_, p.line}.add(p.column, "data belongs at 3000H or later (ORG 3000H): " + hex(program_end_) +
                                                    ", right behind the program, is where Run puts its closing HLT, "
                                                    "and 2000H-2FFFH holds the instructions");
  }

  void add_data(const token& head, std::vector<operand> operands, error_sink& err) {
    const bool words = head.text == "DW";
    if (operands.empty()) {
      err.add(head.column, head.text + " takes at least one value");
      return;
    }
    long size = 0;
    for (const operand& o : operands) {
      const token* text = text_item(o);
      if (words && text && text->kind == tok::string) {
        err.add(o.column, "DW takes values; character strings go in DB");
        return;
      }
      if (!words && text && text->text.empty()) {
        err.add(o.column, "an empty string places no byte");
        return;
      }
      size += words ? 2 : text ? static_cast<long>(text->text.size()) : 1;
    }
    if (address_ + size > area_end()) {
      err.add(head.column, head.text + " places bytes past " + hex(area_end() - 1));
      return;
    }
    if (place(size, head.column, err)) data_.push_back({err.line, head.column, words, std::move(operands), address_});
    address_ += size;
  }

  void reserve(const token& head, const std::vector<operand>& operands, error_sink& err) {
    if (!one_operand(head, operands, err)) return;
    auto n = early_value(operands[0], err);
    if (!n) return;
    if (*n < 0) {
      err.add(operands[0].column, "DS takes a count of bytes, not " + shown_value(*n));
    } else if (address_ + *n > area_end()) {
      err.add(operands[0].column,
              "DS " + shown_value(*n) + " from " + hex(address_) + " passes " + hex(area_end() - 1));
    } else {
      address_ += *n;
    }
  }

  // ---- Second pass: operands into bytes ----

  int register_operand(const instruction& ins, const operand& o, error_sink& err) {
    int code = o.tokens.size() == 1 && o.tokens[0].kind == tok::word ? register_code(o.tokens[0].text) : -1;
    if (code < 0) err.add(o.column, ins.mnemonic + " takes a register A, B, C, D, E, H, L or M here");
    return code;
  }

  // Pair names in code order; the fourth is SP or PSW by the instruction.
  int pair_operand(const instruction& ins, const operand& o, error_sink& err) {
    const form kind = ins.shape.kind;
    const char* const fourth = kind == form::pair_psw ? PAIR_PSW_NAME : kind == form::pair_bd ? "" : PAIR_NAME[SP_CODE];
    const char* const names[4] = {PAIR_NAME[0], PAIR_NAME[1], PAIR_NAME[2], fourth};
    int pairs = kind == form::pair_bd ? 2 : 4;
    if (o.tokens.size() == 1 && o.tokens[0].kind == tok::word)
      for (int code = 0; code < pairs; ++code)
        if (o.tokens[0].text == names[code]) return code;
    std::string choice = kind == form::pair_bd ? "B or D" : std::string("B, D, H or ") + fourth;
    err.add(o.column, ins.mnemonic + " takes the register pair " + choice);
    return -1;
  }

  std::optional<long> ranged(const instruction& ins, const operand& o, long low, long high, error_sink& err) {
    auto v = evaluate(o, ins.address, err);
    if (!v) return std::nullopt;
    if (*v < low || *v > high) {
      err.add(o.column, "the value " + shown_value(*v) + " is out of range for " + ins.mnemonic + " (" +
                            (high == 7      ? "0-7"
                             : high == 0xFF ? "8 bits"
                                            : "16 bits") +
                            ")");
      return std::nullopt;
    }
    return *v;
  }

  std::optional<long> byte_operand(const instruction& ins, const operand& o, error_sink& err) {
    return ranged(ins, o, -0x80, 0xFF, err);
  }
  std::optional<long> word_operand(const instruction& ins, const operand& o, error_sink& err) {
    return ranged(ins, o, SYMBOL_MIN, SYMBOL_MAX, err);
  }

  // Every word operand but LXI's is an address, which must lie in the window.
  std::optional<long> address_operand(const instruction& ins, const operand& o, error_sink& err) {
    auto v = word_operand(ins, o, err);
    if (!v || placeable(*v)) return v;
    std::string written = hex(*v), hint;
    const token& first = o.tokens[0];
    if (o.tokens.size() == 1 && first.kind == tok::number &&
        first.text.find_first_not_of("0123456789") == std::string::npos) {
      written = "decimal " + shown(first.text) + " = " + hex(*v);
      // 3000 for 3000H: the digits read as hexadecimal fall in the window.
      long as_hex = std::strtol(first.text.c_str(), nullptr, 16);
      if (as_hex >= static_cast<long>(MEM_BASE) && as_hex < WINDOW_END) hint = "; did you mean " + first.text + "H?";
    }
    err.add(o.column, "the address " + written + " lies outside the memory " + memory_text() + hint);
    return std::nullopt;
  }

  void encode_data(const data_statement& d) {
    error_sink err{errors_, d.line};
    asm_data out{static_cast<int>(d.address), {}, d.line, d.column};
    bool ok = true;
    for (const operand& o : d.operands) {
      const token* text = text_item(o);
      if (text && !d.words) {
        out.bytes.insert(out.bytes.end(), text->text.begin(), text->text.end());
        continue;
      }
      const char* name = d.words ? "DW" : "DB";
      auto v = evaluate(o, d.address, err);
      if (v && d.words && (*v < SYMBOL_MIN || *v > SYMBOL_MAX)) {
        err.add(o.column, "the value " + shown_value(*v) + " is out of range for " + name + " (16 bits)");
        v.reset();
      } else if (v && !d.words && (*v < -0x80 || *v > 0xFF)) {
        err.add(o.column, "the value " + shown_value(*v) + " is out of range for " + name + " (8 bits)");
        v.reset();
      }
      ok = ok && v;
      unsigned value = static_cast<unsigned>(v.value_or(0));
      out.bytes.push_back(static_cast<unsigned char>(value & 0xFF));
      if (d.words) out.bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    }
    if (ok) bytes_.push_back(std::move(out));
  }

  static int operands_of(form kind) {
    switch (kind) {
      case form::none:
      case form::condition: return 0;
      case form::reg_reg:
      case form::reg_byte:
      case form::pair_word: return 2;
      default: return 1;
    }
  }

  void encode(const instruction& ins) {
    error_sink err{errors_, ins.line};
    const auto& ops = ins.operands;
    int wanted = operands_of(ins.shape.kind);
    if (static_cast<int>(ops.size()) != wanted) {
      const char* count[] = {"no operand", "one operand", "two operands"};
      err.add(ops.size() > static_cast<std::size_t>(wanted) ? ops[wanted].column : ins.mnemonic_column,
              ins.mnemonic + " takes " + count[wanted]);
      return;
    }
    int opcode = ins.shape.base;
    std::optional<long> value;
    switch (ins.shape.kind) {
      case form::none:
      case form::condition: break;
      case form::reg:
      case form::reg_dest: {
        int r = register_operand(ins, ops[0], err);
        if (r < 0) return;
        opcode += r << (ins.shape.kind == form::reg ? SOURCE_SHIFT : DEST_SHIFT);
        break;
      }
      case form::reg_reg: {
        int d = register_operand(ins, ops[0], err), s = register_operand(ins, ops[1], err);
        if (d < 0 || s < 0) return;
        if (d == M_CODE && s == M_CODE) {
          err.add(ops[0].column, "MOV M,M is no instruction: its code 76H is HLT");
          return;
        }
        opcode += d << DEST_SHIFT | s << SOURCE_SHIFT;
        break;
      }
      case form::reg_byte: {
        int r = register_operand(ins, ops[0], err);
        value = byte_operand(ins, ops[1], err);
        if (r < 0 || !value) return;
        opcode += r << DEST_SHIFT;
        break;
      }
      case form::pair:
      case form::pair_bd:
      case form::pair_psw: {
        int p = pair_operand(ins, ops[0], err);
        if (p < 0) return;
        opcode += p << PAIR_SHIFT;
        break;
      }
      case form::pair_word: {
        int p = pair_operand(ins, ops[0], err);
        value = word_operand(ins, ops[1], err);
        if (p < 0 || !value) return;
        opcode += p << PAIR_SHIFT;
        break;
      }
      case form::byte:
        if (!(value = byte_operand(ins, ops[0], err))) return;
        break;
      case form::word:
      case form::condition_word:
        if (!(value = address_operand(ins, ops[0], err))) return;
        break;
      case form::rst: {
        auto n = ranged(ins, ops[0], 0, 7, err);
        if (!n) return;
        opcode += static_cast<int>(*n) << RST_SHIFT;
        break;
      }
    }
    const unsigned word = static_cast<unsigned>(value.value_or(0));
    if (ins.address < static_cast<long>(VECTOR_BYTES)) {
      const unsigned char all[3] = {static_cast<unsigned char>(opcode), static_cast<unsigned char>(word & 0xFF),
                                    static_cast<unsigned char>((word >> 8) & 0xFF)};
      bytes_.push_back({static_cast<int>(ins.address),
                        std::vector<unsigned char>(all, all + instruction_length(static_cast<unsigned char>(opcode))),
                        ins.line, ins.mnemonic_column});
      return;
    }
    if (too_long_) return;
    emit(static_cast<unsigned char>(opcode), word);
  }

  void emit(unsigned char opcode, unsigned value) {
    append_instruction(program_.entries, opcode, static_cast<unsigned char>(value & 0xFF),
                       static_cast<unsigned char>((value >> 8) & 0xFF));
  }
};

}  // namespace

asm_result assemble(std::string_view source, bool kit) { return assembler{kit}.run(source); }

std::vector<asm_error> program_area_data(const std::vector<asm_data>& data) {
  std::vector<asm_error> errors;
  for (const asm_data& d : data)
    if (d.address < static_cast<long>(DATA_START))
      errors.push_back({d.line, d.column,
                        "the data at " + hex(d.address) +
                            " lies in the program area 2000H-2FFFH, which a .COD listing fills with instructions"
                            " only; place data from 3000H on (ORG 3000H)"});
  std::stable_sort(errors.begin(), errors.end(),
                   [](const asm_error& a, const asm_error& b) { return a.line < b.line; });
  return errors;
}

namespace {

std::string message_text(const std::string& file, const asm_error& e, const char* kind) {
  return shown_path(file) + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + kind + ": " +
         e.message + "\n";
}

}  // namespace

std::string asm_error_text(const std::string& file, const asm_error& e) { return message_text(file, e, "error"); }
std::string asm_warning_text(const std::string& file, const asm_error& w) { return message_text(file, w, "warning"); }
