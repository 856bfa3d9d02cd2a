// The one machine the simulator's screen shows, edits and runs. The screen
// code calls its registers, flags and memory by their 8085 names; tools and
// tests make machines of their own instead.
#pragma once
#include <cstdint>

#include "core/machine.h"

extern machine screen_machine;

inline std::uint8_t &A = screen_machine.a, &B = screen_machine.b, &C = screen_machine.c, &D = screen_machine.d,
                    &E = screen_machine.e, &H = screen_machine.h, &L = screen_machine.l;
inline std::uint8_t& FLAGS = screen_machine.f;
inline std::uint8_t (&mem)[MEM_SIZE] = screen_machine.mem;
