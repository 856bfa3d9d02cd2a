#include "asm/inputfile.h"

#include <cstdio>

#include "asm/assemble.h"
#include "platform/files.h"

namespace {

// Far more than any program's source; a larger file is not a program.
constexpr std::size_t MAX_INPUT = 1 << 22;

// The platform's open never blocks on a FIFO and says why it refused.
std::string cannot_open() { return std::string("the file cannot be opened (") + dos_failure() + ")"; }

char folded(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }

}  // namespace

std::string read_input(const char* path, std::string& text) {
  dos_file* f = dos_open_read(path);
  if (!f) return cannot_open();
  text.clear();
  std::string why;
  for (int c; (c = dos_getc(f)) != EOF;) {
    if (text.size() == MAX_INPUT) {
      why = "the file is larger than 4 MB";
      break;
    }
    text += static_cast<char>(c);
  }
  if (why.empty() && dos_error(f)) why = std::string("the file cannot be read (") + dos_failure() + ")";
  dos_close(f);
  return why;
}

bool has_suffix(std::string_view path, std::string_view suffix) {
  if (path.size() < suffix.size()) return false;
  std::string_view tail = path.substr(path.size() - suffix.size());
  for (std::size_t k = 0; k < suffix.size(); ++k)
    if (folded(tail[k]) != folded(suffix[k])) return false;
  return true;
}

bool read_program(const char* path, bool source, cod_program& program, std::string& why) {
  if (!source) {
    cod_read r = cod_read_file(path);
    why = r.reason;
    program = r.program;
    return r.ok;
  }
  std::string text;
  why = read_input(path, text);
  if (!why.empty()) return false;
  asm_result r = assemble(text);
  for (const asm_error& e : r.errors) std::fputs(asm_error_text(path, e).c_str(), stderr);
  program = r.program;
  return r.ok;
}
