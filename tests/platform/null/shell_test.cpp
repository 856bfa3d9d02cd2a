// The user's shell runs in the terminal the simulator was started from, and
// only there; each case runs in a child with the terminal it describes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/shell.h"

namespace {

int exit_status(pid_t child) {
  int raw = 0;
  waitpid(child, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1000;
}

// Runs the shell from a child whose controlling terminal is a new pseudo
// terminal, where typed is waiting as input; the child's exit status.
// With background set, the call comes from a process group of its own
// behind the terminal's foreground.
int from_terminal(const std::string& typed, bool background = false) {
  int master;
  pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (!background) _exit(shell_run("command"));
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      _exit(shell_run("command"));
    }
    _exit(exit_status(job));
  }
  ssize_t ignored = write(master, typed.data(), typed.size());
  (void)ignored;
  char buf[256];
  while (read(master, buf, sizeof buf) > 0) {
  }
  close(master);
  return exit_status(child);
}

// As an exit status carries it.
int byte(int status) { return status & 0xFF; }

}  // namespace

TEST(Shell, TheUsersShellRunsInTheTerminalAndItsStatusComesBack) {
  struct {
    const char* shell;  // $SHELL, or null for none
    int status;
  } cases[] = {
      {"/bin/sh", 7}, {nullptr, 7},  // /bin/sh then
      {"", 7},        {"/bin/false", 1}, {"/no/such/shell", SHELL_NOT_STARTED},
  };
  for (const auto& c : cases) {
    if (c.shell)
      setenv("SHELL", c.shell, 1);
    else
      unsetenv("SHELL");
    EXPECT_EQ(from_terminal("exit 7\n"), byte(c.status)) << (c.shell ? c.shell : "(unset)");
  }
}

TEST(Shell, WithoutATerminalOfItsOwnNoShellIsStarted) {
  setenv("SHELL", "/bin/sh", 1);
  // Standard input from nowhere, as from a desktop launcher.
  pid_t child = fork();
  if (child == 0) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, STDIN_FILENO);
    _exit(shell_run("command"));
  }
  EXPECT_EQ(exit_status(child), byte(SHELL_NO_TERMINAL)) << "standard input not a terminal";

  // A terminal on standard input that is not the controlling one.
  int master, slave;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  child = fork();
  if (child == 0) {
    setsid();
    dup2(slave, STDIN_FILENO);
    _exit(shell_run("command"));
  }
  EXPECT_EQ(exit_status(child), byte(SHELL_NO_TERMINAL)) << "no controlling terminal";
  close(master);
  close(slave);

  // Started in the background: the shell would stop at its first read.
  EXPECT_EQ(from_terminal("exit 7\n", true), byte(SHELL_NO_TERMINAL)) << "background";
}
