// The texts that the instruction keypad puts on the Coding Sheet for each
// opcode: the mnemonic (the caption, or J/C/R with the condition) and the
// operand as its clicks build it (A,B  B,05H  H,2FFFH  SP,2FFF  PSW  7).
#pragma once
#include <vector>

#include "core/opcodes.h"  // the instruction table, the register and condition names
#include "sheets/codfile.h"

struct instr_text {
  char mnemonic[5];  // "???" for the codes that the 8085 leaves undefined
  char operand[8];
};

// The texts of the instruction; low is the byte after the opcode (the data
// byte or an address's low byte), high the one after that. Bytes beyond the
// instruction's length are not looked at.
instr_text instruction_text(unsigned char opcode, unsigned char low, unsigned char high);

// Appends the instruction's entries as the keypad builds them: the opcode
// with its texts, then each further byte as a continuation entry.
void append_instruction(std::vector<cod_entry>& entries, unsigned char opcode, unsigned char low, unsigned char high);
