// The command processor: runs it and returns when the user leaves it.
#pragma once

int shell_run(const char* name);  // exit status, or -1 if it cannot be started
