#include "platform/printer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend.h"

int printer_putc(int c) { return backend::print_char(c); }

void printer_close() { backend::print_end(); }

namespace host {

namespace {

// A job goes to the system's print spooler when `lp` is installed; without
// one it is appended to this file in the working directory, so nothing
// printed is ever lost. The bytes pass unchanged, as to a DOS printer.
constexpr const char* spooler = "lp";
constexpr const char* print_file = "printout.txt";

struct print_job {
  std::FILE* out = nullptr;
  bool piped = false;
};

print_job job;

bool on_path(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool start_job() {
  job.piped = on_path(spooler);
  job.out = job.piped ? popen(spooler, "w") : std::fopen(print_file, "ab");
  return job.out != nullptr;
}

}  // namespace

int print_char(int c) {
  if (!job.out && !start_job()) return EOF;
  return std::fputc(c, job.out);
}

void print_end() {
  if (!job.out) return;
  if (job.piped) {
    pclose(job.out);
  } else {
    std::fclose(job.out);
  }
  job.out = nullptr;
}

}  // namespace host
