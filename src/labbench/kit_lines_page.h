// The kit's second page beside the screen: the interrupt lines' buttons,
// the interrupt system as the machine holds it, the restart vectors with
// the handlers their JMPs name, the interrupts taken, and a terminal on
// the serial output line.
#pragma once
#include <cstdint>
#include <vector>

#include "core/interrupts.h"
#include "core/kit_bus.h"
#include "kit/serial.h"

struct machine;

namespace kit_lines_page {

struct taken_note {
  interrupt_line line;
  std::uint16_t from;
  std::uint64_t tstate;
};

// What the page shows and its buttons change.
struct panel {
  interrupt_lines pressed;        // up for a moment after its button is pressed
  interrupt_lines held;           // kept up by its Hold toggle (level lines)
  intr_answer intr;               // what the kit answers INTR's acknowledge with: RST 7 unless chosen
  std::vector<taken_note> taken;  // the newest last
  std::vector<serial_edge> sod;   // SOD's changes in this run
  interrupt_lines lines() const;
};

enum class action { none, line, hold, intr, show_devices, show_bench };

void draw(const panel& p, const machine& m, unsigned clock_hz, std::uint64_t now);
// Presses change the panel themselves.
action press(panel& p, int x, int y);

}  // namespace kit_lines_page
