// What an opcode alone tells about its instruction. Header-only, so that
// the machine, the translator and the Coding Sheet's texts share the rule
// without linking each other.
#pragma once
#include <cstdint>

// Bytes in the instruction that starts with op: 1, 2 or 3. The codes the
// 8085 leaves undefined take one byte.
constexpr int instruction_length(std::uint8_t op) {
  const bool word_operand = (op & 0xCF) == 0x01 || op == 0x22 || op == 0x2A || op == 0x32 || op == 0x3A ||
                            (op & 0xC7) == 0xC2 || (op & 0xC7) == 0xC4 || op == 0xC3 || op == 0xCD;
  const bool byte_operand = (op & 0xC7) == 0x06 || (op & 0xC7) == 0xC6 || op == 0xD3 || op == 0xDB;
  return word_operand ? 3 : byte_operand ? 2 : 1;
}
