#include "platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

extern char** environ;

int shell_run(const char* name) { return backend::run_shell(name); }

namespace host {

// A shell started without one would read nothing or, in a background
// process group, stop at its first read and never give control back.
bool own_terminal() { return isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// The DOS name of the command processor means the user's own shell here.
int wait_child(int pid) {
  constexpr int SIGNALLED = 128;
  int raw = 0;
  pid_t r;
  do {
    r = waitpid(pid, &raw, 0);
  } while (r == -1 && errno == EINTR);
  if (r != pid) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : SIGNALLED + WTERMSIG(raw);
}

int run_shell(const char*) {
  if (!own_terminal()) return SHELL_NO_TERMINAL;
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  std::fflush(nullptr);

  // As system() does: an interrupt typed in the shell is the shell's, not ours.
  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  int status = SHELL_NOT_STARTED;
  pid_t child;
  char* argv[] = {const_cast<char*>(shell), nullptr};
  if (posix_spawn(&child, shell, nullptr, &attr, argv, environ) == 0) status = wait_child(child);
  posix_spawnattr_destroy(&attr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

}  // namespace host
