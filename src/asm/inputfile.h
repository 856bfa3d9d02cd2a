// The command-line tools' input files, through the platform's files: only
// regular files are taken, checked without blocking (a FIFO that nobody
// writes to would otherwise wait for ever), and line ends come as '\n'.
#pragma once
#include <string>
#include <string_view>

#include "platform/outcome.h"
#include "sheets/codfile.h"

// Reads the whole file into text.
outcome read_input(const char* path, std::string& text);

// Whether path ends in suffix, letters in either case.
bool has_suffix(std::string_view path, std::string_view suffix);

// The program in path: the source assembled when source is set, else the
// .COD listing read. When it fails, the reason says why the file could not
// be read, or is empty once the source's errors are on standard error as
// asm_error_text gives them.
outcome read_program(const char* path, bool source, cod_program& program);
