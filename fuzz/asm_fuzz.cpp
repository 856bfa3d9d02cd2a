// Any source text is safe to assemble; every error names a place in it;
// and whatever the assembler accepts is a listing the reader accepts, that
// converts back to source which assembles to the same listing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "asm/assemble.h"
#include "asm/disassemble.h"
#include "asm/intelhex.h"
#include "core/memory.h"
#include "sheets/codfile.h"
#include "sheets/codwrite.h"

namespace {

// The text behind the header, line ends as the platform delivers them.
std::string behind_header(const std::string& file) {
  std::string text;
  for (std::size_t i = COD_HEADER_BYTES; i < file.size(); ++i)
    if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
  return text;
}

// Lines as the assembler counts them: behind a byte-order mark, ended by
// LF or by a CR on its own.
std::vector<std::size_t> line_lengths(std::string_view source) {
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  std::vector<std::size_t> lengths;
  std::size_t from = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    bool lone_cr = source[i] == '\r' && (i + 1 == source.size() || source[i + 1] != '\n');
    if (source[i] != '\n' && !lone_cr) continue;
    lengths.push_back(i - from);
    from = i + 1;
  }
  lengths.push_back(source.size() - from);
  return lengths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  asm_result r = assemble(source);
  if (!r.ok) {
    if (r.errors.empty() || !r.program.entries.empty()) std::abort();
    std::vector<std::size_t> lengths = line_lengths(source);
    for (const asm_error& e : r.errors) {
      if (e.message.empty() || e.line < 1 || e.line > static_cast<int>(lengths.size())) std::abort();
      if (e.column < 1 || e.column > static_cast<int>(lengths[e.line - 1]) + 1) std::abort();
    }
    return 0;
  }
  if (!r.errors.empty() || r.program.entries.empty()) std::abort();
  // Every byte lies in the window and is placed once, the closing HLT's included.
  std::vector<bool> placed(MEM_SIZE);
  auto place = [&placed](long address, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
      long a = address + static_cast<long>(k);
      if (a < static_cast<long>(MEM_BASE) || a >= WINDOW_END || placed[a - MEM_BASE]) std::abort();
      placed[a - MEM_BASE] = true;
    }
  };
  place(r.program.origin, r.program.entries.size() + 1);
  for (const asm_data& d : r.data) place(d.address, d.bytes.size());
  if (intel_hex_text(r.program, r.data).find(":00000001FF") == std::string::npos) std::abort();
  std::string file = cod_write_text(r.program);
  cod_read back = cod_read_text(behind_header(file));
  if (!back.ok || cod_write_text(back.program) != file) std::abort();

  asm_listing text = listing_to_asm(back.program);
  if (!text.ok) std::abort();
  asm_result again = assemble(text.text);
  if (!again.ok || cod_write_text(again.program) != file) std::abort();
  return 0;
}
