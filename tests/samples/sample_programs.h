// The programs shipped in samples/, each as the clicks that build it on the
// keypads (the words of desk::clicks), and the file a test folder
// gives them: made with F2, opened with F3.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "support/scenario.h"

struct sample_program {
  const char* name;  // as typed in the file-name dialog; NAME.COD on disk
  const char* clicks;
};

inline void PrintTo(const sample_program& p, std::ostream* os) { *os << p.name; }

extern const std::vector<sample_program> SAMPLE_PROGRAMS;

// The committed file of a sample, in the source tree.
std::string sample_path(const char* name);

// NAME.COD as the dialog makes it of a typed name.
std::string cod_file_name(const char* name);

// F2 on a program never saved: the dialog asks for its name.
scenario::script& save_with_f2(scenario::script& s, const char* name);
// F3, the name, Enter.
scenario::script& open_with_f3(scenario::script& s, const char* name);
