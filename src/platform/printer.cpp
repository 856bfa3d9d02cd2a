#include "platform/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/backend.h"

extern char** environ;

namespace {

const char* last_failure = "";

}  // namespace

bool printer_available() { return backend::print_available(); }

int printer_putc(int c) { return backend::print_char(c); }

int printer_close(printer_wait waiting) {
  const char* why = backend::print_end(waiting);
  if (!why) return 0;
  last_failure = why;
  return -1;
}

const char* printer_failure() { return last_failure; }

namespace host {

namespace {

// The spooler is started directly, never through a shell. -s keeps the job
// number off the terminal the simulator was started from.
constexpr const char* SPOOLER = "lp";
char* const SPOOLER_ARGS[] = {const_cast<char*>("lp"), const_cast<char*>("-s"), const_cast<char*>("-t"),
                              const_cast<char*>("8085 Simulator"), nullptr};
constexpr const char* DEFAULT_PATH = "/bin:/usr/bin";  // what exec uses when PATH is unset

// A spooler takes a listing in far less; one that has not by then is stuck
// (a queue that does not answer, a job that waits for a password), and the
// user should not wait on it.
constexpr unsigned long long SPOOLER_WAIT_NS = 3000000000ULL;
constexpr unsigned POLL_MS = 10;  // between two looks at the spooler, and calls of waiting

const char* const NO_SPOOLER = "no spooler found";
const char* const NOT_STARTED = "the spooler cannot be started";
const char* const NO_ANSWER = "the spooler did not answer in 3 seconds";
const char* const STOPPED_READING = "the spooler stopped reading the job";
const char* const REFUSED = "the spooler refused the job";
const char* const STOPPED = "stopped before the spooler took the job";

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

// The spooler in a process group of its own, so that stopping it stops
// whatever it started too; its standard input is the pipe's reading end.
bool start(const std::string& spooler, int input, pid_t& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  const bool started = posix_spawn(&child, spooler.c_str(), &actions, &attr, SPOOLER_ARGS, environ) == 0;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

// Feeds text to the spooler through fd without blocking, until the
// spooler has ended or the time is up, and closes fd; the reason the job
// failed, or null.
const char* hand_over(pid_t child, int fd, const std::string& text, printer_wait waiting) {
  const unsigned long long deadline = monotonic_ns() + SPOOLER_WAIT_NS;
  std::size_t done = 0;
  bool gone = false;  // the spooler closed its input
  const char* why = nullptr;
  for (;;) {
    while (fd >= 0 && done < text.size()) {
      ssize_t w = write(fd, text.data() + done, text.size() - done);
      if (w > 0)
        done += static_cast<std::size_t>(w);
      else if (w < 0 && errno == EINTR)
        continue;
      else {
        gone = w < 0 && errno == EPIPE;
        break;  // else the pipe is full
      }
    }
    // All of the job, or all it will take: its end of input.
    if (fd >= 0 && (done == text.size() || gone)) {
      close(fd);
      fd = -1;
    }
    int raw = 0;
    const pid_t r = waitpid(child, &raw, WNOHANG);
    if (r == child) {
      if (done < text.size())
        why = STOPPED_READING;
      else if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0)
        why = REFUSED;
      break;
    }
    if (r < 0 && errno != EINTR) {
      why = REFUSED;
      break;
    }
    // The spooler's time is the host's; the caller keeps its window going.
    sleep_ms(POLL_MS);
    const bool timed_out = monotonic_ns() >= deadline;
    if (timed_out || (waiting && !waiting())) {
      kill(-child, SIGKILL);
      wait_child(child);
      why = timed_out ? NO_ANSWER : STOPPED;
      break;
    }
  }
  if (fd >= 0) close(fd);
  return why;
}

}  // namespace

bool print_available() { return !on_path(SPOOLER).empty(); }

int print_char(int c) {
  job.push_back(static_cast<char>(c));
  return c & 0xFF;
}

const char* print_end(printer_wait waiting) {
  std::string text;
  text.swap(job);
  if (text.empty()) return nullptr;
  std::string spooler = on_path(SPOOLER);
  if (spooler.empty()) return NO_SPOOLER;
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return NOT_STARTED;
  pid_t child;
  const bool started = start(spooler, in[0], child);
  close(in[0]);
  if (!started) {
    close(in[1]);
    return NOT_STARTED;
  }
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  // A spooler that stops reading must not end the simulator with SIGPIPE.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old);
  const char* why = hand_over(child, in[1], text, waiting);
  sigaction(SIGPIPE, &old, nullptr);
  return why;
}

}  // namespace host
