// The trainer kit: the devices of an 8085 lab on the input and output
// ports. Eight switches, eight LEDs, six seven-segment digits and an 8255
// with a traffic-light and a stepper board, at the ports a layout gives.
// The engine reaches it through IN and OUT only; everything here is the
// state a panel draws and a grader compares.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "kit/boards.h"
#include "kit/ppi8255.h"

// Where each device answers. A kit file may move them.
struct kit_layout {
  std::uint8_t switches = 0x00;
  std::uint8_t leds = 0x01;
  std::array<std::uint8_t, 6> digits{0x10, 0x11, 0x12, 0x13, 0x14, 0x15};  // left to right
  std::uint8_t ppi = 0x80;  // ports A, B, C and the control word from here
  // The segment each bit of a digit's byte lights: 0-6 are a-g, 7 the
  // decimal point.
  std::array<std::uint8_t, 8> segment_of_bit{0, 1, 2, 3, 4, 5, 6, 7};
  // Which board the panel draws on the 8255; both are wired whichever it is.
  enum class board : std::uint8_t { traffic, stepper } shown = board::traffic;
};

struct port_write {
  std::uint8_t port, value;
  std::uint64_t tstate;  // the run's T-states at the end of the OUT
};

class kit {
 public:
  explicit kit(const kit_layout& layout = {}) : where(layout) {}
  const kit_layout& layout() const { return where; }
  void show_board(kit_layout::board which) { where.shown = which; }

  // A new run: the 8255 reset, the outputs' record emptied, the shown
  // devices cleared. Switches keep their positions and inputs their values.
  void start_run();

  // What IN p reads: the next value given for the port (the last repeats),
  // else the device there; FFH where nothing is connected.
  std::uint8_t in(std::uint8_t port);
  void out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate);

  // Values IN takes from a port in turn, as a runner or a grader gives them.
  void feed(std::uint8_t port, std::vector<std::uint8_t> values);

  std::uint8_t switches = 0;  // bit 7 the left one, 1 when up
  std::uint8_t leds() const { return led_bits; }
  const std::array<std::uint8_t, 6>& digits() const { return digit_bytes; }
  // A digit's segments in a-g, dp order (bit 0 a), whatever the wiring.
  std::uint8_t segments(unsigned digit) const;
  const ppi8255& ppi() const { return chip; }
  const stepper& motor() const { return shaft; }
  std::array<traffic_road, 4> lamps() const { return traffic_lamps(chip.driven_a(), chip.driven_b()); }

  // Every OUT of the run, in order (up to RECORD_LIMIT; counts stay exact).
  static constexpr std::size_t RECORD_LIMIT = 1'000'000;
  const std::vector<port_write>& outputs() const { return record; }
  std::uint64_t writes_to(std::uint8_t port) const { return count[port]; }
  std::uint64_t total_writes() const { return total; }
  // The last OUT of a port, if the run wrote it.
  const port_write* last_write(std::uint8_t port) const { return count[port] ? &last[port] : nullptr; }
  // Why the last write to the 8255 was not carried out, or empty.
  const char* message() const { return note; }

  // What the OUTs have made of the devices, small enough to keep for every
  // instruction of a step run; restore() takes the kit back to it, the OUTs
  // written since dropped from the record.
  struct output_state {
    std::uint8_t led_bits = 0;
    std::array<std::uint8_t, 6> digit_bytes{};
    ppi8255 chip;
    stepper shaft;
    const char* note = "";
    std::uint64_t total = 0;
  };
  output_state outputs_now() const { return {led_bits, digit_bytes, chip, shaft, note, total}; }
  void restore(const output_state& o);

 private:
  kit_layout where;
  std::uint8_t led_bits = 0;
  std::array<std::uint8_t, 6> digit_bytes{};
  ppi8255 chip;
  stepper shaft;
  const char* note = "";
  std::vector<port_write> record;
  std::array<port_write, 256> last{};
  std::array<std::uint64_t, 256> count{};
  std::uint64_t total = 0;
  std::array<std::vector<std::uint8_t>, 256> fed{};
  std::array<std::size_t, 256> next_fed{};  // the next of fed[port] that IN takes
};
