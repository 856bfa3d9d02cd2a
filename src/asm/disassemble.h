// Turning a program listing back into assembly text that assemble() turns
// into the same listing byte for byte: one instruction a line, a label
// (L and the address, such as L2005) on each target of a jump or call that
// lies on an instruction of the program or just behind its last byte, and
// an ORG when the origin is not 2000H.
#pragma once
#include <string>

#include "sheets/codfile.h"

struct asm_listing {
  bool ok = false;
  std::string text;    // when ok
  std::string reason;  // when not: the listing's line and what is wrong there
};

// Refuses a listing that the keypad could not have built: an undefined
// opcode, an instruction cut short or missing its continuation lines, or
// texts other than those of its bytes.
asm_listing listing_to_asm(const cod_program& program);
