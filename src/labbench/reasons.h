// Why each of the five flags is what it is: the instruction that last set
// flags, taken as it was about to run, explained against the flags it left.
#pragma once
#include <cstdint>

#include "labbench/machine_state.h"

// An instruction as it was about to run, with the machine before it.
struct instruction_state {
  std::uint8_t op = 0, low = 0, high = 0;  // the instruction's bytes
  std::uint8_t m = 0;                      // the byte at HL before it ran
  std::uint8_t stacked = 0;                // the byte at SP before it ran (POP PSW's flags)
  machine_state before;
};

// Whether the instruction with this opcode can change a flag.
bool sets_flags(std::uint8_t op);

// The flags in the order the bench shows them.
enum shown_flags { FLAG_S, FLAG_Z, FLAG_AC, FLAG_P, FLAG_CY, FLAG_COUNT };

struct flag_reasons {
  char heading[48];            // "Flags as ADD B at 2004H left them"
  char lines[FLAG_COUNT][48];  // "CY = 1: 9AH + 7FH carried out of bit 7"
};

// flags is the flag byte the instruction left.
flag_reasons explain(const instruction_state& i, std::uint8_t flags);
// Lines with the values alone, when no instruction is known to have set them.
flag_reasons values_only(std::uint8_t flags, const char* heading);
