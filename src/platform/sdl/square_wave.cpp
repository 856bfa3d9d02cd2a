#include "platform/sdl/square_wave.h"

namespace {

// Loud enough to hear, well below clipping.
constexpr std::int16_t LEVEL = 6000;

}  // namespace

void square_wave::fill(std::int16_t* out, int n) {
  if (hz == 0 || hz > rate / 2) {
    for (int i = 0; i < n; ++i) out[i] = 0;
    phase = 0;
    return;
  }
  // phase counts hz * 2 per sample; a cycle is rate * 2, its first half high.
  const unsigned long long cycle = static_cast<unsigned long long>(rate) * 2;
  for (int i = 0; i < n; ++i) {
    out[i] = phase < cycle / 2 ? LEVEL : static_cast<std::int16_t>(-LEVEL);
    phase = (phase + static_cast<unsigned long long>(hz) * 2) % cycle;
  }
}
