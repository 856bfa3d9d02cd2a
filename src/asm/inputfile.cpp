#include "asm/inputfile.h"

#include <algorithm>
#include <cstdio>

#include "core/machine.h"
#include "platform/files.h"

namespace {

char folded(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

outcome read_input(const char* path, std::string& text) {
  // The platform's open never blocks on a FIFO and says why it refused.
  dos_file* f = dos_open_read(path);
  if (!f) return failed(dos_cannot("opened"));
  text.clear();
  outcome read;
  for (int c; (c = dos_getc(f)) != EOF;) {
    if (text.size() == SOURCE_LIMIT) {
      read = failed("the file is larger than 4 MB");
      break;
    }
    text += static_cast<char>(c);
  }
  if (read.ok && dos_error(f)) read = failed(dos_cannot("read"));
  dos_close(f);
  return read;
}

bool has_suffix(std::string_view path, std::string_view suffix) {
  if (path.size() < suffix.size()) return false;
  std::string_view tail = path.substr(path.size() - suffix.size());
  for (std::size_t k = 0; k < suffix.size(); ++k)
    if (folded(tail[k]) != folded(suffix[k])) return false;
  return true;
}

program_file read_program(const char* path, bool source, program_use use, bool kit) {
  program_file out;
  if (!source) {
    cod_read r = cod_read_file(path);
    out.ok = r.ok;
    out.reason = r.reason;
    out.program = r.program;
    return out;
  }
  std::string text;
  if (outcome read = read_input(path, text); !read.ok) {
    out.reason = read.reason;
    return out;
  }
  asm_result r = assemble(text, kit);
  out.errors = std::move(r.errors);
  out.warnings = std::move(r.warnings);
  if (r.ok && use == program_use::run) out.errors = program_area_data(r.data);
  out.ok = out.errors.empty();
  if (out.ok) {
    out.program = std::move(r.program);
    out.lines = std::move(r.lines);
    out.data = std::move(r.data);
    out.vectors = std::move(r.vectors);
  }
  return out;
}

void load_data(machine& m, const std::vector<asm_data>& data) {
  for (const asm_data& d : data) std::copy(d.bytes.begin(), d.bytes.end(), &m.at(d.address));
}

void load_vectors(machine& m, const std::vector<asm_data>& vectors) {
  for (const asm_data& d : vectors) std::copy(d.bytes.begin(), d.bytes.end(), &m.vectors[d.address]);
}
