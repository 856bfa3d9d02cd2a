// WebAssembly encoding: the instructions the translator writes, their
// numbers, and a function body that keeps count of its nesting
// (translate_wasm.cpp holds the number encodings and the module around it).
#pragma once
#include <cstdint>
#include <vector>

namespace translation {

enum : std::uint8_t {
  OP_BLOCK = 0x02,
  OP_LOOP = 0x03,
  OP_IF = 0x04,
  OP_END = 0x0B,
  OP_BR = 0x0C,
  OP_BR_TABLE = 0x0E,
  OP_GET = 0x20,
  OP_SET = 0x21,
  OP_TEE = 0x22,
  OP_LOAD = 0x28,
  OP_LOAD8 = 0x2D,
  OP_LOAD16 = 0x2F,
  OP_STORE = 0x36,
  OP_STORE8 = 0x3A,
  OP_STORE16 = 0x3B,
  OP_CONST = 0x41,
  OP_EQZ = 0x45,
  OP_EQ = 0x46,
  OP_LE_U = 0x4D,
  OP_GE_U = 0x4F,
  OP_ADD = 0x6A,
  OP_SUB = 0x6B,
  OP_AND = 0x71,
  OP_OR = 0x72,
  OP_XOR = 0x73,
  OP_SHL = 0x74,
  OP_SHR_U = 0x76,
  TYPE_I32 = 0x7F,
  TYPE_NONE = 0x40,
};

// The generated function's parameter and locals.
enum local : std::uint8_t { STATE, A, F, BC, DE, HL, SP, PC, CD, TS, X, V, R, W, LOCALS_AFTER };

void put_uleb(std::vector<std::uint8_t>& b, std::uint32_t v);
void put_sleb(std::vector<std::uint8_t>& b, std::int32_t v);

// A function body, with the nesting it is at: a label is the depth just
// inside the construct it names.
class body {
 public:
  std::vector<std::uint8_t> b;

  void op(std::uint8_t o) { b.push_back(o); }
  void get(local l) { op(OP_GET), op(l); }
  void set(local l) { op(OP_SET), op(l); }
  void tee(local l) { op(OP_TEE), op(l); }
  void c(std::int32_t v) { op(OP_CONST), put_sleb(b, v); }
  void mem_op(std::uint8_t o, unsigned align, unsigned offset) { op(o), put_uleb(b, align), put_uleb(b, offset); }
  void load8(unsigned offset) { mem_op(OP_LOAD8, 0, offset); }
  void load16(unsigned offset) { mem_op(OP_LOAD16, 1, offset); }
  void store8(unsigned offset) { mem_op(OP_STORE8, 0, offset); }
  // A word as the 8085 keeps it, low byte first, at any address (so alignment 1).
  void load_word(unsigned offset) { mem_op(OP_LOAD16, 0, offset); }
  void store_word(unsigned offset) { mem_op(OP_STORE16, 0, offset); }
  int open(std::uint8_t construct) {
    op(construct), op(TYPE_NONE);
    return ++depth_;
  }
  void end() { op(OP_END), --depth_; }
  void br(int label) { op(OP_BR), put_uleb(b, depth_ - label); }

 private:
  int depth_ = 0;
};

}  // namespace translation
