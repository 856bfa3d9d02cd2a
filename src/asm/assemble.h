// Assembling 8085 source text in the usual textbook form into the Coding
// Sheet's entries, exactly as the keypad builds them for the same
// instructions: the texts come from instruction_text, one entry per byte.
//
// Syntax, upper or lower case alike:
//   [LABEL:] [MNEMONIC [OPERAND[,OPERAND]]] [; comment]
//   NAME EQU VALUE        (or NAME: EQU VALUE)
//   ORG VALUE             places what follows from VALUE on
//   [LABEL:] DB ITEM[,ITEM...]   bytes: values or character strings ('TEXT')
//   [LABEL:] DW VALUE[,VALUE...] words, low byte first
//   [LABEL:] DS COUNT     reserves COUNT bytes, leaving them as they are
//   END                   optional; the lines after it are not read
// A value is numbers and names joined by + and -, with an optional leading
// sign: 0FFH (hexadecimal), 255 (decimal), 11111111B (binary), 'A' (one
// character), $ (the address of the statement). A label's value is its
// address; EQU, ORG and DS take only names defined above them. Register
// names, mnemonics and directives are reserved. In a string a quote is
// written twice ('IT''S').
//
// Everything lies in 2000H-3FFFH; for the trainer kit (kit set) also in the
// restart vectors 0000H-003FH, where instructions, DB, DW and DS place bytes
// of that memory (vectors), apart from the program's block. The instructions form one block from the
// address of the first one (2000H without ORG), which becomes the listing
// with the closing HLT that Run adds behind it; DB, DW and DS go before or
// after that block, and no byte is placed twice.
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

// The bytes of one DB or DW, from the address where it places them.
struct asm_data {
  int address;
  std::vector<unsigned char> bytes;
  int line, column;  // the directive's
};

struct asm_result {
  bool ok = false;
  cod_program program;              // the instructions; empty unless ok
  std::vector<int> lines;           // the source line of each instruction, in order; empty unless ok
  std::vector<asm_data> data;       // by address; empty unless ok
  std::vector<asm_data> vectors;    // the kit's bytes at 0000H-003FH, by address; empty unless ok
  std::vector<asm_error> errors;    // every error found, by line and column
  std::vector<asm_error> warnings;  // what was read in a way worth saying, by line
};

asm_result assemble(std::string_view source, bool kit = false);

// The data that a .COD listing cannot carry and a run could not load: DB and
// DW below 3000H, where the program area holds only instructions. One error
// for each such statement.
std::vector<asm_error> program_area_data(const std::vector<asm_data>& data);

// As compilers give them, with a line end: "FILE:LINE:COLUMN: error: MESSAGE"
// and "...: warning: MESSAGE". The file name is shown as shown gives it.
std::string asm_error_text(const std::string& file, const asm_error& e);
std::string asm_warning_text(const std::string& file, const asm_error& w);
