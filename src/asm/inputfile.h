// The command-line tools' input files, through the platform's files: only
// regular files are taken, checked without blocking (a FIFO that nobody
// writes to would otherwise wait for ever), and line ends come as '\n'.
#pragma once
#include <string>
#include <string_view>

#include "sheets/codfile.h"

// Reads the whole file; empty when it was read, else why not.
std::string read_input(const char* path, std::string& text);

// Whether path ends in suffix, letters in either case.
bool has_suffix(std::string_view path, std::string_view suffix);

// The program in path: the source assembled when source is set, else the
// .COD listing read. False when it fails: why then says why the file could
// not be read, or is empty once the source's errors are on standard error
// as asm_error_text gives them.
bool read_program(const char* path, bool source, cod_program& program, std::string& why);
