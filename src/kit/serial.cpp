#include "kit/serial.h"

#include <algorithm>

namespace {

// The level at t: the last change at or before it (low before the first,
// as SOD is after reset).
class line_levels {
 public:
  explicit line_levels(const std::vector<serial_edge>& edges) : e(edges) {}
  bool at(std::uint64_t t) {
    while (next < e.size() && e[next].tstate <= t) level = e[next++].level;
    return level;
  }

 private:
  const std::vector<serial_edge>& e;
  std::size_t next = 0;
  bool level = false;
};

// The shortest time the line stays low: a start bit followed by a 1, or a
// lone 0 bit. High times are no measure, since a program may send its
// first start bit at once after raising the line to idle.
std::uint64_t shortest_bit(const std::vector<serial_edge>& edges) {
  std::uint64_t best = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    if (edges[i].level) continue;
    const std::uint64_t low = edges[i + 1].tstate - edges[i].tstate;
    if (low > 0 && (best == 0 || low < best)) best = low;
  }
  return best;
}

}  // namespace

serial_text decode_serial(const std::vector<serial_edge>& edges, std::uint64_t now, std::uint64_t bit_tstates) {
  serial_text out;
  out.measured = bit_tstates == 0;
  out.bit_tstates = bit_tstates ? bit_tstates : shortest_bit(edges);
  const std::uint64_t bit = out.bit_tstates;
  if (bit == 0) return out;
  line_levels line(edges);
  // A start bit is a fall from high; a frame is read at the middle of each bit.
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const serial_edge& fall = edges[i];
    if (fall.level || i == 0 || !edges[i - 1].level) continue;
    const std::uint64_t start = fall.tstate;
    if (start + bit * 10 > now) break;       // the frame is not complete yet
    if (line.at(start + bit / 2)) continue;  // a glitch, not a start bit
    unsigned char c = 0;
    for (int b = 0; b < 8; ++b)
      if (line.at(start + bit * static_cast<std::uint64_t>(b + 1) + bit / 2)) c |= static_cast<unsigned char>(1u << b);
    if (!line.at(start + bit * 9 + bit / 2)) continue;  // no stop bit: a framing error drops the character
    out.text += static_cast<char>(c);
    // The next start bit is a fall after this frame's stop bit began.
    while (i + 1 < edges.size() && edges[i + 1].tstate < start + bit * 9) ++i;
  }
  return out;
}

bool serial_level(const std::string& text, std::uint64_t start, std::uint64_t bit_tstates, std::uint64_t tstate) {
  if (tstate < start || bit_tstates == 0) return true;
  const std::uint64_t bit = (tstate - start) / bit_tstates;
  const std::uint64_t frame = bit / 11, place = bit % 11;
  if (frame >= text.size()) return true;
  if (place == 0) return false;  // the start bit
  if (place > 8) return true;    // the stop bits
  return (static_cast<unsigned char>(text[frame]) >> (place - 1)) & 1;
}
