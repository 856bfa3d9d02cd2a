// Run mode in the browser build: the program in 2000H-2FFFH translated into
// WebAssembly, one block of code for each straight run of 8085 instructions,
// so that a run pays one dispatch a block instead of one an instruction.
//
// Only the common path is translated. Whatever the interpreter must decide
// (HLT, a NOP's pause, a memory fault, an illegal jump, a store into
// translated code, a jump to code that was not translated, the end of a
// key-poll countdown) stops the translated run before that instruction,
// with every register and the count exactly as the interpreter would have
// left them, and the interpreter goes on from there.
//
// The translator's parts, each in a file of its own:
//   translate.cpp          this interface: when to translate, what the run found
//   translate_blocks.*     block discovery: the program's instructions and blocks
//   translate_inline.cpp   inlining: short subroutines written into their calls
//   translate_returns.cpp  return guessing: where a block's return likely goes
//   translate_wasm.*       WebAssembly encoding: opcodes, numbers, the module
//   translate_writer.h     the writer of the one function, whose code is in
//     translate_code.cpp     the function's layout: dispatch, blocks, stops
//     translate_access.cpp   registers, operands, memory and the stack
//     translate_alu.cpp      results and flags, and the tables they read
//     translate_control.cpp  calls, returns and computed jumps
//     translate_emit.cpp     the emission of each instruction
#pragma once
#include <cstdint>

struct machine;

namespace translation {

enum class stop_reason : std::uint32_t {
  interpreter,  // at an instruction the interpreter must carry out
  countdown,    // at a block that outlasts the countdown
  no_block,     // at an address where no block starts (run handles it)
};

// What a translated run starts from and leaves: the registers, the 8085
// address of the next instruction, the key-poll countdown (a block runs only
// when the countdown outlasts it), the clock states (the run adds those of
// the instructions it carries out) and why it stopped.
struct state {
  std::uint32_t a, f, bc, de, hl, sp, pc, countdown, tstates;
  stop_reason stop;
};

// Translates the program now in m's memory from 2000H (the last
// translation is kept while it is m's and its bytes are unchanged). One
// machine's translation is kept at a time. False when it cannot run
// translated.
bool prepare(machine& m, bool nop_pause);
// False once a byte the translation holds has been written since it was
// made (or when nothing is translated for m).
bool intact(const machine& m);
// True where a translated block starts.
bool starts_block(unsigned addr);
// Runs translated blocks from s.pc until the interpreter must go on, the
// countdown is over, or a return or PCHL reaches an address where no block
// starts.
void run(state& s);

// What the run found that the translation lacks: an address a return or
// PCHL reached, or (seen by intact) code the program rewrote. translate_again
// translates the program again with it, the rewritten bytes then read as
// the code runs, once enough of the run (done instructions) has gone by
// since the last translation to pay for another; true when it did.
void reached(unsigned addr);
bool translate_again(std::uint64_t done);

// On in the browser build; a test turns it off, or on in the desktop
// build, to compare with the interpreter.
extern bool enabled;

}  // namespace translation
