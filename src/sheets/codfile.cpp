#include <cstdio>

#include "platform/files.h"
#include "sheets/codfile.h"

namespace {

// More than the longest file the reader can take up to its closing line
// (8191 entry lines of at most 31 characters); the rest is never looked at.
constexpr std::size_t READ_LIMIT = 1 << 20;

const char* const NO_CR_LF = "its lines do not end in CR LF, as the simulator writes them";
const char* const TOO_LONG = "the file is too long for a program listing (over 1 MiB)";
const char* const BYTE_ORDER_MARK =
    "it starts with a UTF-8 byte-order mark, which shifts every field; save it without one, as the simulator does";

std::string read_rest(dos_file* f, std::size_t limit) {
  std::string text;
  for (int ch; text.size() < limit && (ch = dos_getc(f)) != EOF;) text += static_cast<char>(ch);
  return text;
}

cod_read refused(const std::string& why) {
  cod_read r;
  r.reason = why;
  return r;
}

cod_read unreadable() { return refused(dos_cannot("read")); }

// Why a file the reader stumbled on was refused, when its shape says more
// than the field it stumbled on.
cod_read explained(dos_file* f, const std::string& text, cod_read r) {
  if (text.size() == READ_LIMIT && dos_getc(f) != EOF) return refused(TOO_LONG);
  // A header whose bytes all come through unchanged held no CR LF: the file
  // lost its line ends on the way (every field then lies shifted).
  if (dos_seek(f, 0) != 0) return r;
  std::string whole = read_rest(f, READ_LIMIT + COD_HEADER_BYTES);
  if (dos_error(f)) return unreadable();
  if (whole.size() == text.size() + COD_HEADER_BYTES) return refused(NO_CR_LF);
  if (whole.rfind("\xEF\xBB\xBF", 0) == 0) return refused(BYTE_ORDER_MARK);
  return r;
}

}  // namespace

cod_read cod_read_file(const char* path) {
  dos_file* f = dos_open_read(path);
  if (!f) {
    cod_read r = refused(dos_cannot("opened"));
    r.cannot_open = true;
    return r;
  }
  cod_read r = cod_read_from(f);
  dos_close(f);
  return r;
}

cod_read cod_read_from(dos_file* f) {
  if (dos_seek(f, COD_HEADER_BYTES) != 0) return unreadable();
  std::string text = read_rest(f, READ_LIMIT);
  if (dos_error(f)) return unreadable();
  cod_read r = cod_read_text(text);
  return r.ok ? r : explained(f, text, r);
}
