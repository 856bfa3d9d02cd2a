// One Coding Sheet entry per program byte, in a doubly linked list.
#pragma once
#include "sheets/codfile.h"

constexpr int OPCD_PENDING = -1;    // an instruction whose opcode is not set yet
constexpr int OPCD_ORIGIN = 0x100;  // from here up: an origin marker holding an address
// An entry holds what a line of a program file holds.
constexpr int MNEMONIC_CHARS = COD_MNEMONIC_CHARS;
constexpr int OPERAND_CHARS = COD_OPERAND_CHARS;

struct opcode_list {
  // The byte (0..255), OPCD_PENDING, or an origin marker's address. An
  // origin marker takes no row and no memory.
  int opcd;
  char mnemonic[MNEMONIC_CHARS + 1];  // a leading space marks a continuation byte
  char operand[OPERAND_CHARS + 1];
  opcode_list* next;
  opcode_list* prev;
};

inline bool is_origin(const opcode_list* n) { return n->opcd >= OPCD_ORIGIN; }
// The second or third byte of an instruction.
inline bool is_continuation(const opcode_list* n) { return !is_origin(n) && n->mnemonic[0] == ' '; }
