// Writing .COD program files: the one writer of program listings, used by
// Save and by the assembler.
//
// The text is the 35-byte header, one 29-character line per entry (address,
// mnemonic, operand, opcode) and an empty line before the closing notice
// line, which begins " Cop" and has no line end. Every line end is CR LF.
// Addresses count from the program's origin, so a listing opened with
// another origin is saved with it. Mnemonics and operands are taken up to
// their first NUL or their field's width and padded with spaces, so the
// space-padded fields that the reader gives back are written unchanged.
#pragma once
#include <string>

#include "platform/outcome.h"
#include "sheets/codfile.h"

// The file's bytes. An entry's opcd goes out as its low byte. A program
// without entries gives a file the reader refuses; Save never writes one.
std::string cod_write_text(const cod_program& program);

enum class cod_write_status {
  written,
  read_only,  // the file exists and is marked read-only: it is untouched
  failed,     // not created, not written, or not read back as written: dos_failure() says why; the old file is kept
};

// The check a new listing passes before it goes into place (a dos_check):
// empty when the file written reads back as the program that gives text.
struct dos_file;
outcome cod_reads_back(dos_file* written, const std::string& text);

// Writes cod_write_text through the platform's DOS text files. The new
// version goes into place only once the program-file reader, reading it
// from the disk, accepts it and gives back the program that writes the same
// text, so a listing that Open would refuse is never saved over a good one.
cod_write_status cod_write_file(const char* path, const cod_program& program);
