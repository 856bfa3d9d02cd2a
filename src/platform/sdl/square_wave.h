// The PC speaker's square wave, as samples for the sound device.
#pragma once
#include <cstdint>

struct square_wave {
  unsigned rate = 48000;         // samples a second
  unsigned hz = 0;               // 0 for silence
  unsigned long long phase = 0;  // in rate * 2 steps a cycle, so half cycles fall on whole counts

  // Fills n samples, continuing the wave where the last call stopped.
  void fill(std::int16_t* out, int n);
};
