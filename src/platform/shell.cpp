#include "platform/shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"

extern char** environ;

int shell_run(const char* name) { return backend::run_shell(name); }

namespace host {

// The DOS name of the command processor means the user's own shell here,
// run in the terminal the simulator was started from.
int run_shell(const char*) {
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  std::fflush(nullptr);

  // As system() does: an interrupt typed in the shell is the shell's, not ours.
  struct sigaction ignore{}, old_int{}, old_quit{};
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

  int status = -1;
  pid_t child;
  char* argv[] = {const_cast<char*>(shell), nullptr};
  if (posix_spawn(&child, shell, nullptr, &attr, argv, environ) == 0) {
    int raw = 0;
    pid_t r;
    do {
      r = waitpid(child, &raw, 0);
    } while (r == -1 && errno == EINTR);
    if (r == child && WIFEXITED(raw)) status = WEXITSTATUS(raw);
  }
  posix_spawnattr_destroy(&attr);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  return status;
}

}  // namespace host
