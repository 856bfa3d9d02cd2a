// Machine states written as short text, for tables of programs:
//   "A=12 B=34 F=41 HL=3000 [3000]=05,06 SP=2FFD PC=2003"
// Registers take two hex digits, pairs BC/DE/HL four, F is the flag byte,
// [addr]=bytes sets memory from addr on. PC, SP, N (instructions carried
// out) and FAULT (the fault address) are what a run is expected to end
// with; they mean nothing in a start state.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/execute.h"

namespace machine_text {

struct state {
  std::array<std::uint8_t, 7> regs{};  // A B C D E H L
  std::uint8_t flags = 0;
  std::array<std::uint8_t, 8192> memory{};
  std::optional<unsigned> pc, sp, fault;
  std::optional<std::uint64_t> instructions;
};

// Registers FFH, flags 0, memory 00H: the machine at program start.
state fresh();
// Applies the settings of text; a malformed token fails the current test.
void apply(state& s, const std::string& text);
// A machine set to s, and read back.
void load(const state& s, machine& m);
state read(const machine& m);
// Text naming every difference between want and got (empty when equal).
std::string differences(const state& want, const state& got, const run_result& r);

// The headless configurations the engine is built in: the simulator's run
// mode without the NOP pause, the runner's (no key poll) and with a trace.
enum class config { simulator, runner, traced };
const char* name(config c);
run_result run(config c, machine& m);

// Puts code at 2000H with the closing HLT behind it, as the Coding Sheet
// loader does, and returns the HLT's address.
unsigned place(state& s, const std::vector<std::uint8_t>& code);

}  // namespace machine_text
