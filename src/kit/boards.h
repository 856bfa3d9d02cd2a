// The boards a lab wires to the 8255: a traffic light at a crossing of four
// roads and a stepper motor. Both only look at the pins the 8255 drives.
#pragma once
#include <array>
#include <cstdint>

// Lamps lit (a pin at 1) for each of four roads. Port A bits 0-5 are red,
// yellow and green of roads 1 and 2, port B bits 0-5 those of roads 3 and 4.
struct traffic_road {
  bool red, yellow, green;
};
std::array<traffic_road, 4> traffic_lamps(std::uint8_t port_a, std::uint8_t port_b);

// A four-phase stepper on port C bits 0-3, in full steps (one or two phases
// on) and half steps. The shaft turns a half step or a step for each change
// to the next pattern of the half-step cycle, back for the reverse order;
// any other change (no valid pattern, or a jump across the cycle) leaves it.
class stepper {
 public:
  static constexpr int HALF_STEPS_PER_TURN = 400;  // a 1.8-degree motor

  // The phases as they are now; returns the half steps turned (-2..2).
  int drive(std::uint8_t phases);
  int position() const { return half_steps; }  // half steps from the start
  int steps_taken() const { return taken; }    // phase changes that turned it
  void reset() { *this = stepper(); }

 private:
  int phase = -1;  // index in the half-step cycle, -1 when not on a valid pattern
  int half_steps = 0, taken = 0;
};
