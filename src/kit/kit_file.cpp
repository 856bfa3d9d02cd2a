#include "kit/kit_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <toml++/toml.h>

namespace {

const char* const SEGMENT_NAMES[8] = {"a", "b", "c", "d", "e", "f", "g", "dp"};

class reader {
 public:
  explicit reader(kit_file_read& out) : out_(out) {}

  void document(const toml::table& top) {
    kit_layout& k = out_.layout;
    for (auto&& [key, node] : top) {
      if (key == "switches")
        port(node, k.switches);
      else if (key == "leds")
        port(node, k.leds);
      else if (key == "ppi")
        ppi(node, k.ppi);
      else if (key == "digits")
        digits(node);
      else if (key == "segments")
        segments(node);
      else if (key == "board")
        board(node);
      else if (key == "intr")
        intr(node);
      else if (key == "baud")
        baud(node);
      else
        at(key.source(), "unknown key '" + std::string(key.str()) +
                             "' (known: switches, leds, digits, segments, ppi, board, intr, baud)");
    }
  }

 private:
  kit_file_read& out_;

  void at(const toml::source_region& where, const std::string& message) {
    out_.errors.push_back({static_cast<int>(where.begin.line), static_cast<int>(where.begin.column), message});
  }

  bool port(const toml::node& node, std::uint8_t& into, std::int64_t last = 0xFF) {
    auto v = node.as_integer();
    if (!v || v->get() < 0 || v->get() > last) {
      at(node.source(), last == 0xFF ? "a port is a number from 0 to 255 (0xFF)"
                                     : "the 8255 takes four ports: its first is a number from 0 to 252 (0xFC)");
      return false;
    }
    into = static_cast<std::uint8_t>(v->get());
    return true;
  }

  void ppi(const toml::node& node, std::uint8_t& into) { port(node, into, 0xFC); }

  void digits(const toml::node& node) {
    const toml::array* list = node.as_array();
    if (!list || list->size() != out_.layout.digits.size())
      return at(node.source(), "digits is a list of six ports, left to right");
    for (std::size_t i = 0; i < list->size(); ++i) port(*list->get(i), out_.layout.digits[i]);
  }

  void segments(const toml::node& node) {
    const toml::array* list = node.as_array();
    if (!list || list->size() != 8)
      return at(node.source(), "segments is a list of eight names, the segment of bit 0 first");
    unsigned seen = 0;
    for (std::size_t bit = 0; bit < 8; ++bit) {
      const toml::node& entry = *list->get(bit);
      const auto name = entry.value<std::string>();
      int found = -1;
      for (int s = 0; s < 8 && name; ++s)
        if (*name == SEGMENT_NAMES[s]) found = s;
      if (found < 0) {
        at(entry.source(), "a segment is one of a, b, c, d, e, f, g, dp");
      } else if (seen & (1u << found)) {
        at(entry.source(), "segment " + *name + " is named twice");
      } else {
        seen |= 1u << found;
        out_.layout.segment_of_bit[bit] = static_cast<std::uint8_t>(found);
      }
    }
  }

  void board(const toml::node& node) {
    const auto name = node.value<std::string>();
    if (name && *name == "traffic")
      out_.layout.shown = kit_layout::board::traffic;
    else if (name && *name == "stepper")
      out_.layout.shown = kit_layout::board::stepper;
    else
      at(node.source(), "board is \"traffic\" or \"stepper\"");
  }

  // "RST n" or "CALL ADDR" (hexadecimal, with or without H), either case.
  void intr(const toml::node& node) {
    const auto text = node.value<std::string>();
    std::string word, operand;
    if (text) {
      std::istringstream words(*text);
      std::string extra;
      words >> word >> operand >> extra;
      if (!extra.empty()) word.clear();
      for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (char& ch : operand) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    unsigned value = 0;
    if (word == "RST" && operand.size() == 1 && operand[0] >= '0' && operand[0] <= '7') {
      out_.intr = {static_cast<std::uint8_t>(0xC7 | (operand[0] - '0') << 3), 0};
      return;
    }
    if (!operand.empty() && operand.back() == 'H') operand.pop_back();
    const char* end = operand.data() + operand.size();
    const bool hex = !operand.empty() && operand.size() <= 4 &&
                     std::from_chars(operand.data(), end, value, 16).ptr == end;
    if (word == "CALL" && hex) {
      out_.intr = {0xCD, static_cast<std::uint16_t>(value)};
      return;
    }
    at(node.source(), "intr is \"RST n\" (n from 0 to 7) or \"CALL ADDR\" (hexadecimal), such as \"RST 7\"");
  }

  void baud(const toml::node& node) {
    auto v = node.as_integer();
    if (!v || v->get() < 1 || v->get() > 1'000'000) return at(node.source(), "baud is a rate from 1 to 1000000");
    out_.baud = static_cast<unsigned>(v->get());
  }
};

}  // namespace

kit_file_read read_kit_text(const std::string& text) {
  kit_file_read out;
  try {
    const toml::table top = toml::parse(std::string_view(text));
    reader(out).document(top);
  } catch (const toml::parse_error& e) {
    out.errors.push_back({static_cast<int>(e.source().begin.line), static_cast<int>(e.source().begin.column),
                          std::string(e.description())});
  }
  // The table gives its keys in their order, not the file's.
  std::stable_sort(out.errors.begin(), out.errors.end(), [](const kit_file_error& a, const kit_file_error& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  return out;
}
