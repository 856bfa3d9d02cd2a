#include <cstdio>

#include "platform/files.h"
#include "sheets/codfile.h"

namespace {
// More than the longest file the reader can take up to its closing line
// (8191 entry lines of at most 31 characters); the rest is never looked at.
constexpr std::size_t READ_LIMIT = 1 << 20;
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
  std::string text;
  for (int ch; text.size() < READ_LIMIT && (ch = dos_getc(f)) != EOF;) text += static_cast<char>(ch);
  dos_close(f);
  return cod_read_text(text);
}
