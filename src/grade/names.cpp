#include "grade/names.h"

#include <cstdio>

namespace {

// The length of the UTF-8 character at text[i] and its code point, or 0
// when the bytes there are no character (overlong forms, surrogates and
// code points past 10FFFF included).
std::size_t character_at(const std::string& text, std::size_t i, char32_t& code) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    code = b;
    return 1;
  }
  const std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  const unsigned lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80, hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
  if (n == 0 || i + n > text.size()) return 0;
  code = b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if (k == 1 ? c < lo || c > hi : c < 0x80 || c > 0xBF) return 0;
    code = (code << 6) | (c & 0x3F);
  }
  return n;
}

bool in(char32_t c, const char32_t (*ranges)[2], std::size_t count) {
  for (std::size_t k = 0; k < count; ++k)
    if (c >= ranges[k][0] && c <= ranges[k][1]) return true;
  return false;
}

// The blocks of combining marks and zero-width characters, and of wide
// characters, that names in a class list actually use.
constexpr char32_t ZERO_WIDTH[][2] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
                                      {0x064B, 0x065F}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
                                      {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF},
                                      {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}};
constexpr char32_t WIDE[][2] = {{0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},  {0x3400, 0x4DBF},
                                {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},  {0xF900, 0xFAFF},
                                {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},  {0x1F300, 0x1F64F},
                                {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};

}  // namespace

std::string escaped_name(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    char32_t code;
    const std::size_t n = character_at(name, i, code);
    if (n == 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(name[i]));
      out += hex;
      ++i;
    } else {
      if ((code < ' ' && code != '\n') || code == 0x7F)
        out += '?';
      else
        out.append(name, i, n);
      i += n;
    }
  }
  return out;
}

std::size_t display_width(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = '?';
    const std::size_t n = character_at(text, i, code);
    i += n ? n : 1;
    width += in(code, ZERO_WIDTH, std::size(ZERO_WIDTH)) ? 0 : in(code, WIDE, std::size(WIDE)) ? 2 : 1;
  }
  return width;
}
