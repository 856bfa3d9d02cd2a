// The submissions a class hands in, as named on the command line: program
// files, folders of them, or one folder a student. What the grader can
// tell before running anything (no program file, several, a link, a folder
// it cannot read) is a submission's reason to score 0, never the end of the
// run: the others are graded and the gradebook gets a row for each.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct submission {
  std::string name;     // as the reports give it: its path, escaped_name'd
  std::string student;  // the gradebook's key: the folder's name, or the file's without its ending
  std::string program;  // the file to grade, as the system names it; empty when problem says why not
  std::string problem;  // why it scores 0 without a run
};

enum class naming {
  automatic,  // by folder when program files' names repeat in the class, else by file
  file,       // every program file is a submission
  folder,     // every folder right below a named folder is one student's submission
};

struct finding_rules {
  naming by = naming::automatic;
  std::string pick;             // a name or a glob that chooses the program file in a submission's folder
  bool one_submission = false;  // all that is named is one student's (the autograder's folder)
};

// A named file that is no submission at all: the command line is wrong.
struct wrong_argument {
  std::string what, why;
};

std::optional<wrong_argument> find_submissions(const std::vector<std::string>& named, const finding_rules& rules,
                                               std::vector<submission>& out);
