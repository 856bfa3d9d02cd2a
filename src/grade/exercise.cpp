#include "grade/exercise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <toml++/toml.h>

#include "asm/hexdigits.h"
#include "asm/inputfile.h"
#include "asm/shown.h"
#include "core/memory.h"
#include "sheets/mnemonics.h"

namespace {

const char* const REGISTER_NAMES = "ABCDEHLF";
const char* const WORD_REGISTERS[] = {"SP", "PC"};  // expected only: a run starts them at 2FFFH and 2000H
const char* const FLAG_NAMES[] = {"S", "Z", "AC", "P", "CY"};
const std::pair<const char*, run_end> END_NAMES[] = {{"hlt", run_end::halt},
                                                     {"illegal-jump", run_end::illegal_jump},
                                                     {"memory-fault", run_end::memory_fault},
                                                     {"step-limit", run_end::step_limit}};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

// The parser recurses once a level of brackets and once a part of a dotted
// key, so a file of a.a.a... or [[[... would exhaust its stack; an exercise
// needs a few levels.
constexpr int MAX_NESTING = 32;

// Where text first nests deeper than MAX_NESTING, read as TOML's strings,
// comments, brackets and dots; nullopt when it never does.
std::optional<exercise_error> too_deep(const std::string& text) {
  int line = 1, column = 0, depth = 0, parts = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    ++column;
    if (ch == '\n') {
      ++line;
      column = 0;
      parts = 0;
    } else if (ch == '#') {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
    } else if (ch == '"' || ch == '\'') {
      const bool multi = text.compare(i, 3, std::string(3, ch)) == 0;
      const std::string close = multi ? std::string(3, ch) : std::string(1, ch);
      std::size_t k = i + close.size();
      while (k < text.size() && text.compare(k, close.size(), close) != 0) {
        if (ch == '"' && text[k] == '\\') ++k;
        if (k < text.size() && text[k] == '\n') {
          ++line;
          column = 0;
        }
        ++k;
      }
      column += static_cast<int>(k + close.size() - 1 - i);
      i = k + close.size() - 1;
    } else if (ch == '[' || ch == '{') {
      ++depth;
      parts = 0;
    } else if (ch == ']' || ch == '}') {
      --depth;
    } else if (ch == '=' || ch == ',') {
      parts = 0;
    } else if (ch == '.') {
      ++parts;
    }
    if (depth > MAX_NESTING || parts >= MAX_NESTING)
      return exercise_error{line, column,
                            "keys or brackets nest more than " + std::to_string(MAX_NESTING) + " levels deep here"};
  }
  return std::nullopt;
}

// Reads the parsed document into an exercise, noting every mistake with
// its place so that one run of the tool shows them all.
class reader {
 public:
  explicit reader(exercise_read& out) : out_(out) {}

  void document(const toml::table& top) {
    for (auto&& [key, node] : top) {
      if (key == "name")
        text(node, out_.ex.name);
      else if (key == "max_steps")
        count(node, 1, out_.ex.max_steps, "max_steps is a whole number of instructions, 1 or more");
      else if (key == "case")
        cases(node);
      else if (key == "kit")
        kit(node);
      else if (!checks(key, node))
        unknown(key,
                "name, max_steps, max_tstates, require_hlt, forbid, require, max_bytes, program_writes, "
                "reference, random, kit, case");
    }
    if (!top.contains("case") && !top.contains("random")) at(top, "the exercise has no [[case]]");
    if (top.contains("random") && !top.contains("reference"))
      at(*top.get("random"), "random cases are judged by a reference program: reference = \"solution.asm\"");
    // The keys are read in their order, and kit comes after case.
    if (!out_.ex.kit)
      for (const toml::source_region& where : kit_only_)
        at(where, "this works on the trainer kit: put kit = true at the top");
  }

 private:
  exercise_read& out_;
  std::vector<toml::source_region> kit_only_;  // where a case gives what only the kit has

  void at(const toml::source_region& where, const std::string& message) {
    out_.errors.push_back({static_cast<int>(where.begin.line), static_cast<int>(where.begin.column), message});
  }
  void at(const toml::node& where, const std::string& message) { at(where.source(), message); }
  void unknown(const toml::key& key, const char* known) {
    at(key.source(), "unknown key '" + shown(std::string(key.str())) + "' (known: " + known + ")");
  }

  // The keys that hold for every case; false for a key that is none of them.
  bool checks(const toml::key& key, const toml::node& node) {
    exercise& ex = out_.ex;
    if (key == "max_tstates") {
      std::uint64_t n = 0;
      count(node, 1, n, "max_tstates is a whole number of T-states, 1 or more");
      ex.max_tstates = n;
    } else if (key == "require_hlt") {
      yes_no(node, ex.require_hlt, "require_hlt is true or false");
    } else if (key == "program_writes") {
      yes_no(node, ex.program_writes, "program_writes is true or false");
    } else if (key == "forbid" || key == "require") {
      mnemonics(node, key == "forbid" ? ex.forbid : ex.require);
    } else if (key == "max_bytes") {
      std::uint64_t n = 0;
      count(node, 1, n, "max_bytes is a whole number of bytes, 1 or more");
      ex.max_bytes = static_cast<std::size_t>(std::min<std::uint64_t>(n, MEM_SIZE));
    } else if (key == "reference") {
      text(node, ex.reference);
      if (node.is_string() && !has_suffix(ex.reference, ".asm") && !has_suffix(ex.reference, ".COD"))
        at(node, "the reference is a .asm or .COD file");
    } else if (key == "random") {
      randoms(node);
    } else {
      return false;
    }
    return true;
  }

  void yes_no(const toml::node& node, bool& into, const char* why) {
    if (auto b = node.value_exact<bool>())
      into = *b;
    else
      at(node, why);
  }

  // Mnemonics as the instruction table names them: MOV, JNZ, DAD.
  void mnemonics(const toml::node& node, std::vector<std::string>& into) {
    static const std::set<std::string> known = [] {
      std::set<std::string> names;
      for (int op = 0; op < 256; ++op) names.insert(instruction_text(static_cast<unsigned char>(op), 0, 0).mnemonic);
      names.erase("???");
      return names;
    }();
    const toml::array* list = node.as_array();
    if (!list) return at(node, "expected a list of mnemonics, [\"DAD\", \"CALL\"]");
    for (const toml::node& entry : *list) {
      std::optional<std::string> s = entry.value<std::string>();
      if (!s || !known.count(upper(*s)))
        at(entry,
           (s ? shown_quoted(*s) + " is not" : std::string("expected")) + " a mnemonic of the 8085, such as \"DAD\"");
      else
        into.push_back(upper(*s));
    }
  }

  void randoms(const toml::node& node) {
    const toml::array* list = node.as_array();
    if (!list || !list->is_array_of_tables()) return at(node, "random is a list of tables, each begun with [[random]]");
    for (const toml::node& entry : *list) {
      random_block b;
      b.name = "random " + std::to_string(out_.ex.random.size() + 1);
      for (auto&& [key, value] : *entry.as_table()) {
        if (key == "name")
          text(value, b.name);
        else if (key == "count")
          count(value, 1, b.count, "count is a whole number of cases, 1 to 10000");
        else if (key == "seed") {
          b.seed_given = value.is_integer();
          count(value, 0, b.seed, "seed is a whole number, 0 or more");
        } else if (key == "points")
          points(value, b.points);
        else if (key == "data")
          ranges(value, b.data);
        else if (key == "compare")
          compared(value, b);
        else
          unknown(key, "name, count, seed, points, data, compare");
      }
      if (b.count > 10000) at(*entry.as_table()->get("count"), "count is a whole number of cases, 1 to 10000");
      if (!entry.as_table()->contains("compare"))
        at(entry, "the random block compares nothing: compare = [\"3002\", \"A\", \"CY\"]");
      out_.ex.random.push_back(std::move(b));
    }
  }

  // { 3000 = "00-FF 00-7F 05" }: from the address on, a range or a byte each.
  void ranges(const toml::node& node, std::vector<byte_range>& into) {
    const toml::table* t = node.as_table();
    if (!t) return at(node, "expected a table of addresses, { 3000 = \"00-FF 00-FF\" }");
    for (auto&& [key, value] : *t) {
      unsigned address;
      std::optional<std::string> s = value.value<std::string>();
      if (!parse_hex_digits(key.str(), 4, address) || address < DATA_START) {
        at(key.source(), "the address '" + shown(std::string(key.str())) + "' is not one in 3000-3FFF");
        continue;
      }
      if (!s) {
        at(value, "expected byte ranges as text in quotes, \"00-FF 05\"");
        continue;
      }
      std::size_t from = s->find_first_not_of(" \t");
      if (from == std::string::npos) at(value, "expected at least one byte range");
      for (; from != std::string::npos; from = s->find_first_not_of(" \t", s->find_first_of(" \t", from))) {
        const std::string word = s->substr(from, s->find_first_of(" \t", from) - from);
        const std::size_t dash = word.find('-');
        unsigned low, high;
        if (!parse_hex_digits(word.substr(0, dash), 2, low) ||
            !parse_hex_digits(dash == std::string::npos ? word : word.substr(dash + 1), 2, high) || low > high) {
          at(value, shown_quoted(word) + " is not a byte range LO-HI of hexadecimal bytes, such as 00-7F");
          break;
        }
        if (address > DATA_END) {
          at(value, "the bytes from " + upper(key.str()) + " run past 3FFF");
          break;
        }
        into.push_back({address++, static_cast<unsigned char>(low), static_cast<unsigned char>(high)});
      }
    }
  }

  // ["3002", "3010-301F", "A", "SP", "CY"]: addresses, registers, flags.
  void compared(const toml::node& node, random_block& b) {
    const toml::array* list = node.as_array();
    if (!list) return at(node, "expected a list of what is compared, [\"3002\", \"A\", \"CY\"]");
    for (const toml::node& entry : *list) {
      std::string s = upper(entry.value<std::string>().value_or(""));
      const std::size_t dash = s.find('-');
      unsigned from, to;
      if (std::find(std::begin(FLAG_NAMES), std::end(FLAG_NAMES), s) != std::end(FLAG_NAMES))
        b.compare_flags.push_back(s);
      else if ((s.size() == 1 && std::strchr(REGISTER_NAMES, s[0])) || s == "SP" || s == "PC")
        b.compare_registers.push_back(s);
      else if (parse_hex_digits(s.substr(0, dash), 4, from) &&
               parse_hex_digits(dash == std::string::npos ? s : s.substr(dash + 1), 4, to) && from <= to &&
               from >= MEM_BASE && to <= DATA_END)
        for (unsigned a = from; a <= to; ++a) b.compare_addresses.push_back(a);
      else
        at(entry, "expected an address or range in 2000-3FFF (\"3002\", \"3010-301F\"), a register or a flag");
    }
  }

  void text(const toml::node& node, std::string& into) {
    if (auto s = node.value<std::string>())
      into = *s;
    else
      at(node, "expected a text in quotes");
  }

  void count(const toml::node& node, std::int64_t least, std::uint64_t& into, const char* why) {
    auto v = node.as_integer();
    if (!v || v->get() < least) return at(node, why);
    into = static_cast<std::uint64_t>(v->get());
  }

  void cases(const toml::node& node) {
    const toml::array* list = node.as_array();
    if (!list || !list->is_array_of_tables()) return at(node, "case is a list of tables, each begun with [[case]]");
    std::set<std::string> names;
    for (const toml::node& entry : *list) {
      test_case c;
      one_case(*entry.as_table(), c);
      if (!c.name.empty() && !names.insert(c.name).second)
        at(*entry.as_table()->get("name"), "another case is named \"" + shown(c.name) + "\" already");
      out_.ex.cases.push_back(std::move(c));
    }
  }

  void one_case(const toml::table& t, test_case& c) {
    for (auto&& [key, node] : t) {
      if (key == "name") {
        text(node, c.name);
        if (node.is_string() && c.name.empty()) at(node, "a case's name is not empty");
      } else if (key == "points") {
        points(node, c.points);
      } else if (key == "data") {
        bytes(node, DATA_START, "3000-3FFF", c.data);
      } else if (key == "registers") {
        registers(node, c.registers, false);
      } else if (key == "expect") {
        bytes(node, MEM_BASE, "2000-3FFF", c.expect);
      } else if (key == "expect_registers") {
        registers(node, c.expect_registers, true);
      } else if (key == "expect_flags") {
        flags(node, c.expect_flags);
      } else if (key == "end") {
        end(node, c.end);
      } else if (key == "tstates") {
        tstates(node, c.tstates);
      } else if (key == "visibility") {
        visibility_of(node, c.visibility);
      } else if (key == "time_us") {
        time_us(node, c.time_us);
      } else if (key == "inputs") {
        port_lists(node, c.inputs);
      } else if (key == "expect_outputs") {
        port_lists(node, c.expect_outputs);
      } else if (key == "interrupts") {
        interrupts(node, c.interrupts);
      } else if (key == "expect_sod") {
        c.expect_sod.emplace();
        text(node, *c.expect_sod);
      } else {
        unknown(key,
                "name, points, data, registers, expect, expect_registers, expect_flags, end, tstates, time_us, "
                "visibility, inputs, expect_outputs, interrupts, expect_sod");
      }
      if (key == "inputs" || key == "expect_outputs" || key == "interrupts" || key == "expect_sod")
        kit_only_.push_back(key.source());
    }
    if (!t.contains("name")) at(t, "the case has no name");
  }

  // TOML's inf and nan are numbers too, but no score; the bound keeps every
  // sum and every report's number exact.
  void points(const toml::node& node, double& into) {
    std::optional<double> v = node.is_number() ? node.value<double>() : std::nullopt;
    if (!v || !std::isfinite(*v) || *v < 0 || *v > MAX_CASE_POINTS)
      return at(node, "points is a number from 0 to 1000000");
    into = *v;
    out_.ex.decimals = std::max(out_.ex.decimals, decimals_of(*v));
  }

  static int decimals_of(double v) {
    int d = 0;
    for (double scaled = v; d < 6 && std::abs(scaled - std::round(scaled)) > 1e-6; scaled *= 10) ++d;
    return d;
  }

  void visibility_of(const toml::node& node, case_visibility& into) {
    std::optional<std::string> s = node.value<std::string>();
    for (case_visibility v : {case_visibility::visible, case_visibility::hidden, case_visibility::after_due_date})
      if (s && *s == visibility_name(v)) {
        into = v;
        return;
      }
    at(node, "visibility is one of \"visible\", \"hidden\", \"after_due_date\"");
  }

  // Two runs of one table that share an address would be merged in an
  // order the file does not show; keys that differ only in case, 3a02 and
  // 3A02, are such runs too. typed holds the keys of the runs before, as
  // written.
  bool overlaps(const toml::key& key, const byte_run& run, const std::vector<byte_run>& before,
                const std::vector<std::string>& typed) {
    for (std::size_t k = 0; k < before.size(); ++k) {
      const byte_run& other = before[k];
      if (run.address >= other.address + other.bytes.size() || other.address >= run.address + run.bytes.size())
        continue;
      at(key.source(),
         run.address == other.address
             ? shown_quoted(key.str()) + " names the address of " + shown_quoted(typed[k]) + " again"
             : "the bytes from " + shown_quoted(key.str()) + " overlap those from " + shown_quoted(typed[k]));
      return true;
    }
    return false;
  }

  // a and A name one register, cy and CY one flag: once only.
  bool given_already(const toml::key& key, bool given, const std::string& name, const char* what) {
    if (given) at(key.source(), shown_quoted(key.str()) + " names the " + what + " " + name + ", given already");
    return given;
  }

  // { ADDR = "BB BB ..." }: hexadecimal, the bytes inside from-3FFF.
  void bytes(const toml::node& node, unsigned from, const char* range, std::vector<byte_run>& into) {
    const toml::table* t = node.as_table();
    if (!t) return at(node, "expected a table of addresses, { 3000 = \"05 03\" }");
    std::vector<std::string> typed;
    for (auto&& [key, value] : *t) {
      byte_run run;
      if (!parse_hex_digits(key.str(), 4, run.address))
        at(key.source(), "the address '" + shown(std::string(key.str())) + "' is not 1 to 4 hexadecimal digits");
      else if (run.address < from || run.address > DATA_END)
        at(key.source(), "the address " + upper(key.str()) + " lies outside " + range);
      else if (outcome listed = list_of_bytes(value, run.bytes); !listed.ok)
        at(value, listed.reason);
      else if (run.address + run.bytes.size() - 1 > DATA_END)
        at(value, "the bytes from " + upper(key.str()) + " run past 3FFF");
      else if (!overlaps(key, run, into, typed)) {
        into.push_back(std::move(run));
        typed.emplace_back(key.str());
      }
    }
  }

  static outcome list_of_bytes(const toml::node& node, std::vector<unsigned char>& into) {
    std::optional<std::string> s = node.value<std::string>();
    if (!s) return failed("expected the bytes as hexadecimal text in quotes, \"05 03\"");
    std::size_t from = s->find_first_not_of(" \t");
    if (from == std::string::npos) return failed("expected at least one byte");
    while (from != std::string::npos) {
      std::size_t to = s->find_first_of(" \t", from);
      unsigned byte;
      std::string word = s->substr(from, to - from);
      if (!parse_hex_digits(word, 2, byte))
        return failed(shown_quoted(word) + " is not a byte of 1 or 2 hexadecimal digits");
      into.push_back(static_cast<unsigned char>(byte));
      from = s->find_first_not_of(" \t", to);
    }
    return {};
  }

  // words: SP and PC too, as a case may expect them but not start them.
  void registers(const toml::node& node, std::vector<register_value>& into, bool words) {
    const toml::table* t = node.as_table();
    if (!t) return at(node, "expected a table of registers, { A = \"08\" }");
    for (auto&& [key, value] : *t) {
      std::string name = upper(key.str());
      const bool word = std::find(std::begin(WORD_REGISTERS), std::end(WORD_REGISTERS), name) !=
                        std::end(WORD_REGISTERS);
      if ((name.size() != 1 || !std::strchr(REGISTER_NAMES, name[0])) && !(words && word)) {
        at(key.source(), shown_quoted(key.str()) + " is not a register (A B C D E H L, F for the flags" +
                             (words ? ", SP, PC)" : ")"));
        continue;
      }
      std::optional<std::string> s = value.value<std::string>();
      unsigned v;
      if (!s || !parse_hex_digits(*s, word ? 4 : 2, v))
        at(value, word ? "expected the value as 1 to 4 hexadecimal digits in quotes, \"2FFF\""
                       : "expected the value as 1 or 2 hexadecimal digits in quotes, \"0A\"");
      else if (!given_already(key,
                              std::any_of(into.begin(), into.end(),
                                          [&](const register_value& r) { return r.name == name; }),
                              name, "register"))
        into.push_back({name, v});
    }
  }

  // { max = 500, clock = 3.072 }, min too: microseconds at MHz.
  void time_us(const toml::node& node, std::optional<time_range>& into) {
    const char* const why = "time_us is { min = US, max = US, clock = MHZ }, the clock in 0.000001-4000 MHz";
    const toml::table* t = node.as_table();
    if (!t) return at(node, why);
    time_range r{0, INFINITY, 0};
    for (auto&& [key, value] : *t) {
      const double v = value.value<double>().value_or(NAN);
      double* into_field = key == "min"     ? &r.min_us
                           : key == "max"   ? &r.max_us
                           : key == "clock" ? &r.clock_mhz
                                            : nullptr;
      if (!into_field)
        unknown(key, "min, max, clock");
      else if (!value.is_number() || !std::isfinite(v) || v < 0 ||
               (into_field == &r.clock_mhz && (v < 0.000001 || v > 4000)))
        at(value, why);
      else
        *into_field = v;
    }
    if (!t->contains("clock")) return at(node, "time_us needs the clock it is taken at: clock = 3.072 (MHz)");
    if (r.min_us > r.max_us) return at(node, "the least time is more than the greatest");
    into = r;
  }

  void flags(const toml::node& node, std::vector<flag_value>& into) {
    const toml::table* t = node.as_table();
    if (!t) return at(node, "expected a table of flags, { CY = 1, Z = 0 }");
    for (auto&& [key, value] : *t) {
      std::string name = upper(key.str());
      if (std::find(std::begin(FLAG_NAMES), std::end(FLAG_NAMES), name) == std::end(FLAG_NAMES)) {
        at(key.source(), shown_quoted(key.str()) + " is not a flag (S Z AC P CY)");
        continue;
      }
      std::optional<std::int64_t> v = value.is_boolean() ? std::optional<std::int64_t>(*value.value<bool>())
                                                         : value.value_exact<std::int64_t>();
      if (!v || (*v != 0 && *v != 1))
        at(value, "a flag is 0 or 1");
      else if (!given_already(key,
                              std::any_of(into.begin(), into.end(),
                                          [&](const flag_value& f) { return f.name == name; }),
                              name, "flag"))
        into.push_back({name, *v == 1});
    }
  }

  void end(const toml::node& node, run_end& into) {
    std::optional<std::string> s = node.value<std::string>();
    for (const auto& [name, e] : END_NAMES)
      if (s && *s == name) {
        into = e;
        return;
      }
    at(node, "end is one of \"hlt\", \"illegal-jump\", \"memory-fault\", \"step-limit\"");
  }

  void kit(const toml::node& node) {
    if (auto v = node.value_exact<bool>())
      out_.ex.kit = *v;
    else
      at(node, "kit is true or false");
  }

  // { PP = "VV VV ..." }: a port of 1 or 2 hexadecimal digits and its values.
  void port_lists(const toml::node& node, std::vector<port_values>& into) {
    const toml::table* t = node.as_table();
    if (!t) return at(node, "expected a table of ports, { 01 = \"05 0A\" }");
    for (auto&& [key, value] : *t) {
      unsigned port = 0;
      port_values p;
      if (!parse_hex_digits(key.str(), 2, port))
        at(key.source(), "the port '" + shown(std::string(key.str())) + "' is not 1 or 2 hexadecimal digits");
      else if (outcome listed = list_of_bytes(value, p.values); !listed.ok)
        at(value, listed.reason);
      else if (std::any_of(into.begin(), into.end(), [port](const port_values& q) { return q.port == port; }))
        at(key.source(), "port " + upper(key.str()) + " is given twice");
      else
        into.push_back({static_cast<std::uint8_t>(port), std::move(p.values)});
    }
  }

  // [{ line = "RST7.5", at = 1200 }, { line = "RST6.5", at = 100, until = 5000 }]
  void interrupts(const toml::node& node, std::vector<line_event>& into) {
    const toml::array* list = node.as_array();
    if (!list) return at(node, "interrupts is a list, [{ line = \"RST7.5\", at = 1200 }]");
    for (const toml::node& entry : *list) {
      const toml::table* t = entry.as_table();
      if (!t) {
        at(entry, "each interrupt is a table, { line = \"RST7.5\", at = 1200 }");
        continue;
      }
      line_event e;
      std::uint64_t until = 0;
      bool good = true, held = false;
      for (auto&& [key, value] : *t) {
        const std::size_t before = out_.errors.size();
        if (key == "line") {
          const auto name = value.value<std::string>();
          e.line = name ? line_named(*name) : interrupt_line::none;
          if (e.line == interrupt_line::none) at(value, "the line is one of TRAP, RST7.5, RST6.5, RST5.5, INTR");
        } else if (key == "at") {
          count(value, 0, e.from, "at is a T-state, a whole number");
        } else if (key == "until") {
          count(value, 0, until, "until is a T-state, a whole number");
          held = true;
        } else {
          unknown(key, "line, at, until");
        }
        good = good && out_.errors.size() == before;
      }
      if (!t->contains("line") || !t->contains("at")) {
        at(entry, "an interrupt gives its line and at, the T-state it is raised at");
        good = false;
      }
      if (good && held && until <= e.from) {
        at(*t->get("until"), "a held line ends after it begins");
        good = false;
      }
      if (held) e.until = until;
      if (good) into.push_back(e);
    }
  }

  void tstates(const toml::node& node, std::optional<tstate_range>& into) {
    const char* const why = "tstates is a whole number, or { min = N, max = N }";
    if (const toml::table* t = node.as_table()) {
      tstate_range r{0, UINT64_MAX};
      for (auto&& [key, value] : *t) {
        if (key == "min")
          count(value, 0, r.min, why);
        else if (key == "max")
          count(value, 0, r.max, why);
        else
          unknown(key, "min, max");
      }
      if (r.min > r.max) return at(node, "the least count is more than the greatest");
      into = r;
      return;
    }
    std::uint64_t exact = 0;
    if (!node.is_integer()) return at(node, why);
    count(node, 0, exact, why);
    into = tstate_range{exact, exact};
  }
};

}  // namespace

double exercise::max_points() const {
  double sum = 0;
  for (const test_case& c : cases) sum += c.points;
  return rounded(sum);
}

double exercise::rounded(double sum) const {
  const double scale = std::pow(10.0, decimals);
  return std::round(sum * scale) / scale;
}

const char* visibility_name(case_visibility v) {
  switch (v) {
    case case_visibility::hidden: return "hidden";
    case case_visibility::after_due_date: return "after_due_date";
    case case_visibility::visible: break;
  }
  return "visible";
}

exercise_read parse_exercise(const std::string& text, const std::string& path) {
  exercise_read out;
  if (std::optional<exercise_error> deep = too_deep(text)) {
    out.errors.push_back(*deep);
    return out;
  }
  try {
    toml::table top = toml::parse(std::string_view(text), std::string_view(path));
    reader(out).document(top);
  } catch (const toml::parse_error& e) {
    out.errors.push_back({static_cast<int>(e.source().begin.line), static_cast<int>(e.source().begin.column),
                          std::string(e.description())});
  }
  std::stable_sort(out.errors.begin(), out.errors.end(), [](const exercise_error& a, const exercise_error& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return out;
}

exercise_read read_exercise(const std::string& path) {
  std::string text;
  const outcome read = read_input(path.c_str(), text);
  if (!read.ok) return {{}, {{0, 0, read.reason}}};
  exercise_read out = parse_exercise(text, path);
  // An exercise without a name goes by its file's.
  if (out.ex.name.empty()) out.ex.name = std::filesystem::path(path).stem().string();
  return out;
}

std::string exercise_error_text(const std::string& path, const exercise_error& e) {
  if (e.line == 0) return path + ": error: " + e.message + "\n";
  return path + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": error: " + e.message + "\n";
}

const char* end_name(run_end e) {
  for (const auto& [name, kind] : END_NAMES)
    if (kind == e) return name;
  return "user-break";  // the grader reads no keys
}
