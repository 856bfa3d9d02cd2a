// The command processor: runs it and returns when the user leaves it.
#pragma once

// The exit status, -1 if it cannot be started, or SHELL_ABSENT where the
// machine has no command processor at all (the browser).
int shell_run(const char* name);
constexpr int SHELL_ABSENT = -2;
