// Any text behind the header is safe to read, and whatever the reader
// accepts is a program that fits the memory window with its closing HLT.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "sheets/codfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cod_read r = cod_read_text(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok) {
    if (r.reason.empty() || !r.program.entries.empty()) std::abort();
    return 0;
  }
  const cod_program& p = r.program;
  if (p.origin < 0x2000 || p.entries.empty()) std::abort();
  if (p.origin + static_cast<long>(p.entries.size()) + 1 > 0x4000) std::abort();
  for (const cod_entry& e : p.entries) {
    if (e.opcd < 0 || e.opcd > 255) std::abort();
    if (std::memchr(e.mnemonic, 0, sizeof e.mnemonic) == nullptr) std::abort();
    if (std::memchr(e.operand, 0, sizeof e.operand) == nullptr) std::abort();
  }
  return 0;
}
