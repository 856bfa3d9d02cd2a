// The command processor: the user's own shell ($SHELL, else /bin/sh), run
// in the terminal the simulator was started from; returns when the user
// leaves it.
#pragma once

enum shell_status {
  SHELL_NOT_STARTED = -1,  // the shell could not be started
  SHELL_NO_TERMINAL = -2,  // no terminal of ours to run it in (started from the desktop, or in the background)
  SHELL_NO_PROMPT = -3,    // no command processor on this machine at all (the browser)
};

int shell_run(const char* name);  // the shell's exit status (128 + a signal that ended it), or a shell_status
