// Assembling 8085 source text in the usual textbook form into the Coding
// Sheet's entries, exactly as the keypad builds them for the same
// instructions: the texts come from instruction_text, one entry per byte.
//
// Syntax, upper or lower case alike:
//   [LABEL:] [MNEMONIC [OPERAND[,OPERAND]]] [; comment]
//   NAME EQU VALUE        (or NAME: EQU VALUE)
//   ORG VALUE             at most one, before the first instruction and label
//   END                   optional; the lines after it are not read
// A value is numbers and names joined by + and -, with an optional leading
// sign: 0FFH (hexadecimal), 255 (decimal), 11111111B (binary), 'A' (one
// character). A label's value is its address; EQU takes only names defined
// above it. Register names, mnemonics and directives are reserved.
//
// The origin lies in 2000H-3FFFH (2000H without ORG) and the program's
// bytes with the closing HLT that Run adds end at 3FFFH at the latest.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "sheets/codfile.h"

struct asm_error {
  int line;    // from 1
  int column;  // from 1, in bytes; a tab counts as one
  std::string message;
};

struct asm_result {
  bool ok = false;
  cod_program program;            // empty unless ok
  std::vector<asm_error> errors;  // every error found, by line and column
};

asm_result assemble(std::string_view source);

// The error as compilers give it: "FILE:LINE:COLUMN: error: MESSAGE" and a line end.
std::string asm_error_text(const std::string& file, const asm_error& e);
