#include "asm/inputfile.h"

#include <cstdio>

#include "platform/files.h"

namespace {

// Far more than any program's source; a larger file is not a program.
constexpr std::size_t MAX_INPUT = 1 << 22;

// The platform's open never blocks on a FIFO and says why it refused.
std::string cannot_open() { return std::string("the file cannot be opened (") + dos_failure() + ")"; }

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
