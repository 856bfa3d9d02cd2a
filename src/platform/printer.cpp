#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/backend.h"

extern char** environ;

bool printer_available() { return backend::print_available(); }

int printer_putc(int c) { return backend::print_char(c); }

int printer_close() { return backend::print_end(); }

namespace host {

namespace {

// The spooler is started directly, never through a shell. -s keeps the job
// number off the terminal the simulator was started from.
constexpr const char* SPOOLER = "lp";
char* const SPOOLER_ARGS[] = {const_cast<char*>("lp"), const_cast<char*>("-s"), const_cast<char*>("-t"),
                              const_cast<char*>("8085 Simulator"), nullptr};
constexpr const char* DEFAULT_PATH = "/bin:/usr/bin";  // what exec uses when PATH is unset

// The job so far, handed to the spooler whole at the end, so that a spooler
// missing or failing never gets half a listing.
std::string job;

std::string on_path(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : DEFAULT_PATH;
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool feed(int fd, const std::string& text) {
  // A spooler that stops reading must not end the simulator with SIGPIPE.
  struct sigaction ignore{}, old{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old);
  bool ok = true;
  for (std::size_t done = 0; done < text.size();) {
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(w);
  }
  sigaction(SIGPIPE, &old, nullptr);
  return ok;
}

}  // namespace

bool print_available() { return !on_path(SPOOLER).empty(); }

int print_char(int c) {
  job.push_back(static_cast<char>(c));
  return c & 0xFF;
}

int print_end() {
  std::string text;
  text.swap(job);
  if (text.empty()) return 0;
  std::string spooler = on_path(SPOOLER);
  int in[2];
  if (spooler.empty() || pipe2(in, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  pid_t child;
  int spawned = posix_spawn(&child, spooler.c_str(), &actions, nullptr, SPOOLER_ARGS, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  bool fed = spawned == 0 && feed(in[1], text);
  close(in[1]);
  if (spawned != 0) return -1;
  return wait_child(child) == 0 && fed ? 0 : -1;
}

}  // namespace host
