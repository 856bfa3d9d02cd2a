// The 8085's interrupt system as the trainer kit drives it: the five lines,
// the interrupt enable with EI's delay, the masks and the RST 7.5 flip-flop
// that SIM sets and RIM reads, and TRAP's latch. Pure rules on a small
// state; the engine calls them at the end of each instruction and in HLT.
#pragma once
#include <cstdint>

// The levels of the lines as the kit holds them now.
struct interrupt_lines {
  bool trap = false, rst75 = false, rst65 = false, rst55 = false, intr = false;
  bool operator==(const interrupt_lines&) const = default;
};

// In the order the 8085 takes them when several are due.
enum class interrupt_line : std::uint8_t { none, trap, rst75, rst65, rst55, intr };

const char* line_name(interrupt_line l);  // "TRAP", "RST7.5", ..., "INTR"
// Where an interrupt goes; INTR's target comes from the instruction the
// kit puts on the bus, so it has none here.
std::uint16_t vector_of(interrupt_line l);

struct interrupt_state {
  bool enabled = false;        // the interrupt enable flip-flop
  bool ei_delay = false;       // EI just ran: nothing maskable before the next instruction ends
  std::uint8_t masks = 0x07;   // bit 2 RST 7.5, bit 1 RST 6.5, bit 0 RST 5.5; 1 masks
  bool rst75_pending = false;  // the flip-flop a rising edge of RST 7.5 sets
  bool trap_pending = false;   // a rising edge of TRAP not yet taken
  bool sod = false;            // the serial output line
  // The first RIM after a TRAP shows the enable as it was before it.
  bool rim_after_trap = false, enabled_before_trap = false;
  interrupt_lines seen;  // the levels at the last look, for the edges
  bool operator==(const interrupt_state&) const = default;
};

// The kit changed the lines: latches the rising edges of TRAP and RST 7.5.
// TRAP is taken only while its line is still high, so after a TRAP only a
// new edge brings another.
void lines_now(interrupt_state& s, const interrupt_lines& l);
// A sample point (the end of an instruction, or a clock of HLT): the line
// taken now, if any, taken already (the enable and its latch cleared; the
// caller pushes the return address and goes to the vector). EI's delay
// ends here.
interrupt_line sample(interrupt_state& s, const interrupt_lines& l);
// Whether the line, raised, would be taken as things stand: what lets a
// halted program wait rather than end.
bool could_take(const interrupt_state& s, interrupt_line l);

void ei(interrupt_state& s);
void di(interrupt_state& s);
void sim(interrupt_state& s, std::uint8_t a);
std::uint8_t rim(interrupt_state& s, const interrupt_lines& l, bool sid);
