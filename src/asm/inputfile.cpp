#include "asm/inputfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than any program's source; a larger file is not a program.
constexpr std::size_t MAX_INPUT = 1 << 22;

const char* const CANNOT_OPEN = "the file cannot be opened";

std::string check(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return "the file cannot be read";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (static_cast<unsigned long long>(st.st_size) > MAX_INPUT) return "the file is larger than 4 MB";
  return "";
}

}  // namespace

std::string input_problem(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CANNOT_OPEN;
  std::string why = check(fd);
  close(fd);
  return why;
}

std::string read_input(const char* path, std::string& text) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CANNOT_OPEN;
  std::string why = check(fd);
  char buffer[4096];
  text.clear();
  for (ssize_t n; why.empty() && (n = read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > MAX_INPUT)
      why = n < 0 ? "the file cannot be read" : "the file is larger than 4 MB";
    else
      text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return why;
}
