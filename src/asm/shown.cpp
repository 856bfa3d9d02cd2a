#include "asm/shown.h"

namespace {

std::string cut(std::string_view text, std::size_t limit) {
  std::string out;
  for (char ch : text.substr(0, limit)) out += static_cast<unsigned char>(ch) >= ' ' && ch != 0x7F ? ch : '?';
  return text.size() > limit ? out + "..." : out;
}

}  // namespace

std::string shown(std::string_view text) { return cut(text, SHOWN_CHARS); }
std::string shown_path(std::string_view path) { return cut(path, SHOWN_PATH_CHARS); }

// Appended piece by piece: GCC 12 at -O3 takes "'" + std::string for an
// overlapping copy and warns.
std::string shown_quoted(std::string_view text) {
  std::string out(1, '\'');
  out += shown(text);
  out += '\'';
  return out;
}
