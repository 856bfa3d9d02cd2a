// WebAssembly encoding: numbers as LEB128, and the module around the one
// function the writer makes.
#include "core/translate_wasm.h"

#include "core/translate_writer.h"

namespace translation {

void put_uleb(std::vector<std::uint8_t>& b, std::uint32_t v) {
  do {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    b.push_back(v ? byte | 0x80 : byte);
  } while (v);
}

void put_sleb(std::vector<std::uint8_t>& b, std::int32_t v) {
  for (;;) {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;  // arithmetic
    const bool done = (v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40));
    b.push_back(done ? byte : byte | 0x80);
    if (done) return;
  }
}

std::vector<std::uint8_t> writer::module() {
  function_body();
  std::vector<std::uint8_t> m{0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};
  section(m, 1, {1, 0x60, 1, TYPE_I32, 0});                                        // (func (param i32))
  section(m, 2, {1, 3, 'e', 'n', 'v', 6, 'm', 'e', 'm', 'o', 'r', 'y', 2, 0, 1});  // env.memory
  section(m, 3, {1, 0});
  section(m, 7, {1, 3, 'r', 'u', 'n', 0, 0});
  std::vector<std::uint8_t> code{1};
  std::vector<std::uint8_t> f{1};
  put_uleb(f, LOCALS_AFTER - 1);
  f.push_back(TYPE_I32);
  f.insert(f.end(), w_.b.begin(), w_.b.end());
  put_uleb(code, static_cast<std::uint32_t>(f.size()));
  code.insert(code.end(), f.begin(), f.end());
  section(m, 10, code);
  return m;
}

void writer::section(std::vector<std::uint8_t>& m, std::uint8_t id, const std::vector<std::uint8_t>& content) {
  m.push_back(id);
  put_uleb(m, static_cast<std::uint32_t>(content.size()));
  m.insert(m.end(), content.begin(), content.end());
}

}  // namespace translation
