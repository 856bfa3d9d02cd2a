// Intel HEX for trainer kits and EPROM programmers: the program's bytes
// from its origin, the closing HLT that Run adds included, in data records
// of 16 bytes (the last one shorter), then the end-of-file record.
#pragma once
#include <string>

#include "sheets/codfile.h"

// Records in upper-case hexadecimal, each line ended by CR LF.
std::string intel_hex_text(const cod_program& program);
