// Hexadecimal digits as the tools take them in addresses and bytes of
// their options and exercise files: either case, no suffix.
#pragma once
#include <cstddef>
#include <string_view>

// True when s is 1 to max hexadecimal digits; value is then their number.
constexpr bool parse_hex_digits(std::string_view s, std::size_t max, unsigned& value) {
  if (s.empty() || s.size() > max) return false;
  value = 0;
  for (char ch : s) {
    int d = (ch >= '0' && ch <= '9')   ? ch - '0'
            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                                       : -1;
    if (d < 0) return false;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return true;
}
