// Running a built command-line tool as a user would, with no standard
// input, and reading back what it printed.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/slurp.h"

struct tool_outcome {
  int status;  // -1 when it did not exit by itself
  std::string out, err;
};

// command runs under sh; its standard output goes to out (or to redirect,
// when given: "> /dev/full", ">&-"), its errors to err. Both files are
// read and removed.
inline tool_outcome run_tool(const std::string& command, const std::string& out, const std::string& err,
                             const std::string& redirect = "") {
  const std::string line = command + " " + (redirect.empty() ? ">" + out : redirect) + " 2>" + err + " </dev/null";
  const int raw = std::system(line.c_str());
  tool_outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  std::remove(out.c_str());
  std::remove(err.c_str());
  return o;
}
