// The kit as the runner and the grader drive it, with nobody at its
// buttons: the devices, values fed to ports, line events at T-states set
// out beforehand, SID sent from a text, and a record of what the program
// did (its outputs, SOD's changes, the interrupts it took).
//
// A line event without an end is a device's request: TRAP and RST 7.5,
// which the chip takes on an edge, see a pulse at the first sample point
// from its T-state on; RST 6.5, RST 5.5 and INTR, levels, stay high from
// then until the interrupt is taken, as a device holds its request until it
// is answered. An event with an end holds its line high from the first
// T-state to the second, whatever is taken meanwhile.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/kit_bus.h"
#include "kit/kit.h"
#include "kit/serial.h"
#include "platform/outcome.h"

struct line_event {
  interrupt_line line = interrupt_line::none;
  std::uint64_t from = 0;
  std::optional<std::uint64_t> until;  // a level held up to here; none for a request
};

struct taken_interrupt {
  interrupt_line line;
  std::uint64_t raised, taken;  // the event's T-state, and the sample point it was taken at
  std::uint16_t from;           // the address pushed
};

// LINE@T or LINE@T1-T2, LINE one of TRAP, RST7.5, RST6.5, RST5.5, INTR
// (either case), the T-states decimal.
outcome parse_line_event(const std::string& text, line_event& into);
// A line's name as line_name gives it, in either case; none when it is none.
interrupt_line line_named(const std::string& name);

class scripted_kit : public kit_bus {
 public:
  explicit scripted_kit(const kit_layout& layout = {}) : devices(layout) {}

  kit devices;  // its feed() gives what IN reads
  intr_answer intr;
  unsigned baud = 0;  // the serial rate a kit file gives; 0 when SOD's is to be measured
  // Everything but the devices is set before the run.
  void schedule(std::vector<line_event> events);
  // SID sends text from one bit's idle on, bit_tstates a bit. Without it
  // nothing drives SID and it reads 0.
  void send_sid(std::string text, std::uint64_t bit_tstates);
  // Called for each IN, OUT and interrupt taken, as it happens (a trace).
  std::function<void(const std::string&)> on_event;

  const std::vector<taken_interrupt>& interrupts() const { return took; }
  const std::vector<serial_edge>& sod_edges() const { return sod_changes; }

  std::uint8_t in(std::uint8_t port, std::uint64_t tstate) override;
  void out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate) override;
  interrupt_lines lines(std::uint64_t tstate) override;
  bool sid(std::uint64_t tstate) override;
  void sod(bool level, std::uint64_t tstate) override;
  intr_answer acknowledge() override { return intr; }
  void taken(interrupt_line line, std::uint16_t from, std::uint64_t tstate) override;
  std::optional<std::uint64_t> wait_until(std::uint64_t tstate, const interrupt_state& s) override;
  void slice(std::uint64_t, bool) override {}

 private:
  struct scheduled {
    line_event event;
    std::optional<std::uint64_t> seen_at;  // a pulse: the sample point that saw it
    bool answered = false;                 // a request: taken
  };
  std::vector<scheduled> events;  // by their first T-state
  // The lines are looked at after every instruction: only the events begun
  // and not over are, and the count only grows within a run.
  std::size_t next = 0;           // the first event not begun
  std::vector<std::size_t> live;  // begun, and perhaps still high
  std::vector<taken_interrupt> took;
  std::vector<serial_edge> sod_changes;
  std::string sid_text;
  std::uint64_t sid_bit = 0;
  bool sid_sent = false;

  bool high(scheduled& e, std::uint64_t tstate);
  static bool over(const scheduled& e, std::uint64_t tstate);
  void tell(const std::string& text) {
    if (on_event) on_event(text);
  }
};
