#include "kit/boards.h"

std::array<traffic_road, 4> traffic_lamps(std::uint8_t port_a, std::uint8_t port_b) {
  std::array<traffic_road, 4> roads{};
  for (int i = 0; i < 4; ++i) {
    const unsigned bits = (i < 2 ? port_a : port_b) >> (3 * (i % 2));
    roads[i] = {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
  }
  return roads;
}

namespace {
// The half-step cycle: one phase, then it and the next together.
constexpr std::uint8_t CYCLE[8] = {0x1, 0x3, 0x2, 0x6, 0x4, 0xC, 0x8, 0x9};

int phase_of(std::uint8_t phases) {
  for (int i = 0; i < 8; ++i)
    if (CYCLE[i] == (phases & 0x0F)) return i;
  return -1;
}
}  // namespace

int stepper::drive(std::uint8_t phases) {
  const int next = phase_of(phases);
  int turned = 0;
  if (phase >= 0 && next >= 0) {
    const int delta = (next - phase + 8) % 8;
    if (delta == 1 || delta == 2) turned = delta;
    if (delta == 6 || delta == 7) turned = delta - 8;
  }
  // A pattern outside the cycle holds the shaft where it is; the next valid
  // one only sets where stepping goes on from.
  phase = next;
  half_steps += turned;
  if (turned != 0) ++taken;
  return turned;
}
