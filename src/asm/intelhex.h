// Intel HEX for trainer kits and EPROM programmers: the program's bytes
// from its origin, the closing HLT that Run adds included, and the data
// bytes of its source, in data records of 16 bytes (shorter where a run of
// bytes ends) in address order, then the end-of-file record.
#pragma once
#include <string>
#include <vector>

#include "asm/assemble.h"
#include "sheets/codfile.h"

// Records in upper-case hexadecimal, each line ended by CR LF.
std::string intel_hex_text(const cod_program& program, const std::vector<asm_data>& data = {});
