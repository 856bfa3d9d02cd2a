#include "kit/kit_file.h"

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
      else
        at(key.source(), "unknown key '" + std::string(key.str()) + "' (known: switches, leds, digits, segments, ppi, board)");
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
  return out;
}
