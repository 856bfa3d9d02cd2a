// A table row: a short program (its closing HLT is added as the Coding
// Sheet adds it), the state it starts from, and how the run must end.
// Everything the expectation leaves out must be as the start left it; an
// ending at HLT must stop on the added HLT with SP at 2FFFH unless the
// expectation says otherwise.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "machine_text.h"

struct program_case {
  std::string name;
  std::vector<std::uint8_t> code;
  std::string start;
  std::string expect;
  run_end end = run_end::halt;
};

inline void PrintTo(const program_case& c, std::ostream* os) { *os << c.name; }

// Runs c in every headless configuration of the engine, each from the same start.
void check_program(const program_case& c);

inline std::string case_name(const testing::TestParamInfo<program_case>& i) { return i.param.name; }
