// The serial lines of the 8085 as a terminal sees them: SOD's changes
// decoded into text (a start bit, eight data bits least significant first,
// a stop bit; the line idles high), and text turned into SID's level at
// each T-state. Rates are in T-states a bit, so no clock is needed here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct serial_edge {
  std::uint64_t tstate;  // when the line took the level
  bool level;
};

struct serial_text {
  std::string text;
  std::uint64_t bit_tstates = 0;  // the rate the text was read at
  bool measured = false;          // the rate was found from the edges
};

// The characters sent by the changes of the line up to now. bit_tstates is
// the length of a bit, or 0 to take the shortest time the line stays low.
// edges are the line's changes, the first one its rise to idle.
serial_text decode_serial(const std::vector<serial_edge>& edges, std::uint64_t now, std::uint64_t bit_tstates);

// SID's level at a T-state while text is sent from start on: high before
// and after, each character a start bit, eight data bits and two stop bits.
bool serial_level(const std::string& text, std::uint64_t start, std::uint64_t bit_tstates, std::uint64_t tstate);
