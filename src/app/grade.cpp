// sim8085-grade: an exercise's test cases in, a grade sheet out. Runs every
// submission of a class (.COD listings and .asm sources, or folders of
// them) through every case of an exercise file and reports who passed
// what, and for each failure what was expected and what the program left.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/tool.h"
#include "asm/shown.h"
#include "grade/exercise.h"
#include "grade/parallel.h"
#include "grade/reports.h"
#include "platform/files.h"

namespace {

const char* const PROGRAM = "sim8085-grade";
constexpr int FAILURE = 1;  // the exercise file is wrong, or a report cannot be written
constexpr int BAD_ARGUMENTS = 2;

const char* const HELP =
    "usage: sim8085-grade [options] EXERCISE.toml SUBMISSION...\n"
    "\n"
    "Grades each SUBMISSION (a .COD listing, an .asm source, or a folder: every\n"
    ".COD and .asm file in it and in its folders) against the test cases of\n"
    "EXERCISE.toml. Each case runs on a fresh machine: memory 00H, registers FFH,\n"
    "flags 0, then a source's DB and DW bytes, the case's data and registers, the\n"
    "program from its origin, the run from 2000H. A submission that cannot be\n"
    "read or assembled scores 0 and the reason is shown; one that loops, faults\n"
    "or jumps out scores 0 on the cases it fails; the others are graded all the\n"
    "same.\n"
    "\n"
    "Prints a table of submissions against cases, the points, and for each\n"
    "failure the values that differ (where, expected, actual).\n"
    "\n"
    "  --csv FILE          one row a submission: submission, points, max_points,\n"
    "                      then a column a case (named by it) with its points\n"
    "  --json FILE         everything the table and the differences show\n"
    "  --junit FILE        JUnit XML: a test suite a submission, a test case a\n"
    "                      case, a failure element with the differences\n"
    "  --gradescope PATH   the autograder's results.json; for several\n"
    "                      submissions PATH is a folder with one NAME.json each\n"
    "  --jobs N            grade on N processes at once (default: every core)\n"
    "  --help              show this text\n"
    "\n"
    "An exercise file (TOML; every key optional but the cases and their names):\n"
    "\n"
    "  name = \"Add two bytes\"\n"
    "  max_steps = 100000            # instructions before a case is stopped\n"
    "                                # (default 1000000)\n"
    "  [[case]]\n"
    "  name = \"small numbers\"\n"
    "  points = 1                    # default 1\n"
    "  data = { 3000 = \"05 03\" }     # bytes from an address (3000-3FFF), hex\n"
    "  registers = { B = \"10\" }      # start values: A B C D E H L, F (flags)\n"
    "  expect = { 3002 = \"08\" }      # bytes that must be in memory at the end\n"
    "  expect_registers = { A = \"08\" }\n"
    "  expect_flags = { CY = 0, Z = 0 }   # any of S Z AC P CY\n"
    "  end = \"hlt\"                   # hlt (default), illegal-jump,\n"
    "                                # memory-fault, step-limit\n"
    "  tstates = 52                  # exact, or { min = 30, max = 60 }\n"
    "\n"
    "  [[case]]\n"
    "  name = \"carry\"\n"
    "  data = { 3000 = \"FF 02\" }\n"
    "  expect = { 3002 = \"01\" }\n"
    "\n"
    "T-states count the 8085's clock states, the final HLT's included.\n"
    "Exit status: 0 every submission graded (whatever the scores), 1 the\n"
    "exercise file is wrong (FILE:LINE:COL: error: MESSAGE) or a report cannot\n"
    "be written, 2 bad arguments.\n";

tool grader(PROGRAM, HELP, BAD_ARGUMENTS);

bool refuse(const std::string& what, const std::string& why) {
  grader.fail(what, why);
  return false;
}

struct arguments {
  std::vector<std::string> files;  // the exercise, then the submissions
  std::string csv, json, junit, gradescope;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

bool parse(int argc, char** argv, arguments& a) {
  grader.value("--csv", "a file name", tool::file_name(a.csv));
  grader.value("--json", "a file name", tool::file_name(a.json));
  grader.value("--junit", "a file name", tool::file_name(a.junit));
  grader.value("--gradescope", "a file or folder name", tool::file_name(a.gradescope));
  grader.value("--jobs", "a number of processes", [&a](const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(text) == 0)
      return failed("expected a number of processes, 1 to 9999");
    a.jobs = static_cast<unsigned>(std::stoul(text));
    return outcome{};
  });
  grader.files(a.files);
  return grader.parse(argc, argv);
}

// The submissions named, each folder replaced by the submissions in it and
// below it, by name; 0, or the exit status after the message when one is
// no submission.
int submissions(const std::vector<std::string>& named, std::vector<std::string>& out) {
  namespace fs = std::filesystem;
  for (const std::string& path : named) {
    std::error_code e;
    if (!fs::is_directory(path, e)) {
      if (!is_submission(path))
        return grader.usage(shown_path(path), "a submission is a .COD or .asm file, or a folder");
      out.push_back(path);  // one that cannot be read scores 0 with the reason
      continue;
    }
    std::vector<std::string> found;
    for (fs::recursive_directory_iterator it(path, e), end; !e && it != end; it.increment(e)) {
      const std::string name = it->path().filename().string();
      if (name[0] == '.') {
        if (it->is_directory(e)) it.disable_recursion_pending();
        continue;
      }
      if (!it->is_directory(e) && is_submission(name)) found.push_back(it->path().string());
    }
    if (e) return grader.usage(shown_path(path), "the folder cannot be read (" + e.message() + ")");
    if (found.empty()) return grader.usage(shown_path(path), "the folder holds no .COD or .asm file");
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
  }
  return 0;
}

// An output must not replace an input: the exercise or a submission.
bool replaces_an_input(const std::string& output, const std::vector<std::string>& inputs) {
  std::error_code e;
  for (const std::string& input : inputs)
    if (!output.empty() && std::filesystem::equivalent(output, input, e)) return true;
  return false;
}

// Through the platform's files: a failed write keeps the old file.
bool write_report(const std::string& path, const std::string& text) {
  dos_file* f = dos_open_write(path.c_str());
  bool ok = f != nullptr;
  if (ok) {
    for (char ch : text) dos_putc(f, static_cast<unsigned char>(ch));
    ok = dos_error(f) == 0;
    ok = dos_close(f) == 0 && ok;
  }
  return ok || refuse(shown_path(path), std::string("the file cannot be written (") + dos_failure() + ")");
}

// A report's file and the submission it is for.
using report_files = std::vector<std::pair<std::string, std::size_t>>;

// One results.json, or for several submissions a folder of NAME.json.
report_files gradescope_files(const std::string& path, const std::vector<std::string>& subs) {
  if (path.empty()) return {};
  if (subs.size() == 1) return {{path, 0}};
  report_files out;
  for (std::size_t i = 0; i < subs.size(); ++i)
    out.push_back({path + "/" + std::filesystem::path(subs[i]).filename().string() + ".json", i});
  return out;
}

std::string folded(std::string text) {
  for (char& ch : text)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return text;
}

// The line on a terminal that says how far a large class has come.
struct progress_line {
  std::size_t total;
  bool shown = isatty(STDERR_FILENO) != 0;
  void operator()(std::size_t done) const {
    if (shown) std::fprintf(stderr, "\rgraded %zu of %zu", done, total);
  }
  void clear() const {
    if (shown) std::fprintf(stderr, "\r%*s\r", 40, "");
  }
};

}  // namespace

int main(int argc, char** argv) {
  arguments args;
  if (!parse(argc, argv, args)) return grader.status();
  if (args.files.empty()) return grader.usage("EXERCISE.toml", "no exercise file given (see --help)");
  if (args.files.size() == 1) return grader.usage(shown_path(args.files[0]), "no submission given (see --help)");
  const std::string& exercise_path = args.files[0];
  std::vector<std::string> subs;
  if (int status = submissions({args.files.begin() + 1, args.files.end()}, subs)) return status;

  std::vector<std::string> inputs = subs;
  inputs.push_back(exercise_path);
  for (const std::string* out : {&args.csv, &args.json, &args.junit})
    if (replaces_an_input(*out, inputs))
      return grader.usage(shown_path(*out), "the report would replace an input file");
  const report_files gradescope = gradescope_files(args.gradescope, subs);
  // The file layer takes names in either case as one, as DOS did.
  std::set<std::string> names;
  for (const auto& [path, index] : gradescope) {
    if (!names.insert(folded(path)).second)
      return grader.usage(shown_path(subs[index]),
                          "another submission has the same name, and --gradescope writes one file a name");
    if (replaces_an_input(path, inputs))
      return grader.usage(shown_path(path), "the report would replace an input file");
  }

  exercise_read ex = read_exercise(exercise_path);
  if (!ex.errors.empty()) {
    for (const exercise_error& e : ex.errors)
      std::fputs(exercise_error_text(shown_path(exercise_path), e).c_str(), stderr);
    return FAILURE;
  }

  progress_line progress{subs.size()};
  std::vector<submission_result> results = grade_all(ex.ex, subs, args.jobs, progress);
  progress.clear();

  std::fputs(terminal_report(ex.ex, results).c_str(), stdout);
  // Each report is tried even when another could not be written.
  bool written = true;
  if (!args.csv.empty()) written = write_report(args.csv, csv_report(ex.ex, results)) && written;
  if (!args.json.empty()) written = write_report(args.json, json_report(ex.ex, results)) && written;
  if (!args.junit.empty()) written = write_report(args.junit, junit_report(ex.ex, results)) && written;
  std::error_code e;
  if (subs.size() > 1 && !gradescope.empty() && !std::filesystem::is_directory(args.gradescope, e) &&
      !std::filesystem::create_directory(args.gradescope, e))
    written = refuse(shown_path(args.gradescope), "the folder cannot be made (" + e.message() + ")");
  else
    for (const auto& [path, index] : gradescope)
      written = write_report(path, gradescope_report(ex.ex, results[index])) && written;
  return grader.finish(written ? 0 : FAILURE);
}
