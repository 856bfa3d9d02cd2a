// Running sim8085-grade as its own process in a folder, as a teacher would,
// and the small file helpers its tests share.
#pragma once
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/slurp.h"
#include "support/tool_run.h"

inline const std::string GRADE_DIR = std::string(SOURCE_DIR) + "/tests/grade";

// Runs the tool in dir, standard output and errors into out's folder.
inline tool_outcome grade(const scratch_folder& out, const std::string& args, const std::string& dir = GRADE_DIR) {
  return run_tool("cd '" + dir + "' && timeout 60 " + GRADE_PATH + " " + args, out.file("stdout"), out.file("stderr"));
}

inline void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

inline bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}
