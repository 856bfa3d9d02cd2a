#include "asm/shown.h"

std::string shown_name(std::string_view text) {
  std::string out;
  for (char ch : text.substr(0, SHOWN_CHARS)) out += static_cast<unsigned char>(ch) >= ' ' && ch != 0x7F ? ch : '?';
  return text.size() > SHOWN_CHARS ? out + "..." : out;
}
