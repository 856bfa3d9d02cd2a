// The command-line tools' input files, through the platform's files: only
// regular files are taken, checked without blocking (a FIFO that nobody
// writes to would otherwise wait for ever), and line ends come as '\n'.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "asm/assemble.h"
#include "core/machine.h"
#include "platform/outcome.h"
#include "sheets/codfile.h"

// Far more than any program's source; a larger file is not a program.
constexpr std::size_t SOURCE_LIMIT = 1 << 22;

// Reads the whole file into text, or refuses one over SOURCE_LIMIT.
outcome read_input(const char* path, std::string& text);

// Whether path ends in suffix, letters in either case.
bool has_suffix(std::string_view path, std::string_view suffix);

// A program file as the tools take it.
struct program_file {
  bool ok = false;
  cod_program program;              // the instructions, when ok
  std::vector<int> lines;           // a source's line of each instruction, when ok; empty for a listing
  std::vector<asm_data> data;       // a source's DB and DW bytes, by address, when ok
  std::vector<asm_data> vectors;    // a kit source's bytes at 0000H-003FH, when ok
  std::string reason;               // why the file could not be read or the listing was refused
  std::vector<asm_error> errors;    // why a source does not assemble (reason is then empty)
  std::vector<asm_error> warnings;  // a source's, even when ok
};

// What the program is read for. A run loads the listing and the data, as
// the simulator would after the source was assembled into a listing and
// its data entered: data in the program area is then an error.
enum class program_use { run, conversion };

// The program in path: the source assembled when source is set, else the
// .COD listing read; kit assembles for the trainer kit, whose restart
// vectors take code and data too.
program_file read_program(const char* path, bool source, program_use use, bool kit = false);

// Copies the bytes into m's memory window, as the Data Sheet would.
void load_data(machine& m, const std::vector<asm_data>& data);
// Copies the bytes into m's restart vectors (the kit's 0000H-003FH).
void load_vectors(machine& m, const std::vector<asm_data>& vectors);
