#include <cstdio>

#include "platform/files.h"
#include "sheets/codfile.h"

namespace {

// More than the longest file the reader can take up to its closing line
// (8191 entry lines of at most 31 characters); the rest is never looked at.
constexpr std::size_t READ_LIMIT = 1 << 20;

std::string read_rest(dos_file* f, std::size_t limit) {
  std::string text;
  for (int ch; text.size() < limit && (ch = dos_getc(f)) != EOF;) text += static_cast<char>(ch);
  return text;
}

}  // namespace

cod_read cod_read_file(const char* path) {
  cod_read refused;
  dos_file* f = dos_open_read(path);
  if (!f) {
    refused.reason = "the file cannot be opened";
    return refused;
  }
  if (dos_seek(f, COD_HEADER_BYTES) != 0) {
    dos_close(f);
    refused.reason = "the file cannot be read";
    return refused;
  }
  std::string text = read_rest(f, READ_LIMIT);
  cod_read r = cod_read_text(text);
  // A header whose bytes all come through unchanged held no CR LF: the file
  // lost its line ends on the way (every field then lies shifted), which
  // says more than the field the reader stumbled on.
  if (!r.ok && dos_seek(f, 0) == 0 &&
      read_rest(f, READ_LIMIT + COD_HEADER_BYTES).size() == text.size() + COD_HEADER_BYTES)
    r.reason = "its lines do not end in CR LF, as the simulator writes them";
  dos_close(f);
  return r;
}
