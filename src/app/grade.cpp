// sim8085-grade: an exercise's test cases in, a grade sheet out. Runs every
// submission of a class (.COD listings and .asm sources, or folders of
// them) through every case of an exercise file and reports who passed
// what, and for each failure what was expected and what the program left.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/tool.h"
#include "app/trace.h"
#include "asm/shown.h"
#include "grade/exercise.h"
#include "grade/grading.h"
#include "grade/parallel.h"
#include "grade/reports.h"
#include "grade/submissions.h"
#include "platform/files.h"

namespace {

const char* const PROGRAM = "sim8085-grade";
constexpr int FAILURE = 1;  // the exercise file is wrong, or a report cannot be written
constexpr int BAD_ARGUMENTS = 2;

const char* const HELP =
    "usage: sim8085-grade [options] EXERCISE.toml SUBMISSION...\n"
    "       sim8085-grade --trace CASE EXERCISE.toml SUBMISSION\n"
    "\n"
    "Grades each SUBMISSION (a .COD listing, an .asm source, or a folder: every\n"
    ".COD and .asm file in it and in its folders) against the test cases of\n"
    "EXERCISE.toml. Each case runs on a fresh machine: memory 00H, registers FFH,\n"
    "flags 0, then a source's DB and DW bytes, the case's data and registers, the\n"
    "program from its origin, the run from 2000H. The addresses a case checks\n"
    "(expect) hold 00H again after the source's own data, so that a program\n"
    "cannot place an answer there with DB; the case's data may still set them.\n"
    "A submission that cannot be read or assembled scores 0 and the reason is\n"
    "shown; one that loops, faults or jumps out scores 0 on the cases it fails;\n"
    "the others are graded all the same. A link is never followed: it scores 0\n"
    "as \"a link, not a program file\".\n"
    "\n"
    "A class laid out as one folder a student (class/s001_alice/main.asm) is\n"
    "graded a folder a submission, named after the folder; that is the default\n"
    "when the program files' names repeat. A student's folder with no program\n"
    "file, or several that --pick does not choose between, scores 0 with the\n"
    "reason.\n"
    "\n"
    "Prints a table of submissions against cases, the points, and for each\n"
    "failure the case's input, how the run ended, the values that differ\n"
    "(where, expected, actual) and the sim8085-run command that replays it.\n"
    "\n"
    "  --csv FILE          one row a submission: student (the folder's or file's\n"
    "                      name, the gradebook's key), submission, points,\n"
    "                      max_points, then a column a case (named by it)\n"
    "  --json FILE         everything the table and the differences show\n"
    "  --junit FILE        JUnit XML: a test suite a submission, a test case a\n"
    "                      case, a failure with the differences, an error for a\n"
    "                      submission that did not run\n"
    "  --gradescope PATH   the autograder's results.json: PATH is that file, and\n"
    "                      everything named is one student's submission; a PATH\n"
    "                      that is a folder or ends in / gets one NAME.json a\n"
    "                      submission\n"
    "  --student-report DIR  one text file a submission, NAME.txt, for the\n"
    "                      student: hidden cases by name and pass or fail only\n"
    "  --pick NAME         the program file to grade in each submission's folder:\n"
    "                      a name or a glob (main.asm, ex3*.asm)\n"
    "  --name-by WHAT      file: every program file is a submission; folder: every\n"
    "                      folder right below a named folder is one\n"
    "  --jobs N            grade on N threads at once (default: every core)\n"
    "  --trace CASE        run the one SUBMISSION on the case CASE (its name or\n"
    "                      number) with the runner's trace, then tell the finding\n"
    "  --help              show this text\n"
    "\n"
    "An exercise file (TOML; every key optional but the cases and their names):\n"
    "\n"
    "  name = \"Add two bytes\"\n"
    "  max_steps = 100000            # instructions before a case is stopped\n"
    "                                # (default 1000000)\n"
    "  max_tstates = 200000          # T-states before a case is stopped\n"
    "  require_hlt = true            # the program must end at its own HLT, not\n"
    "                                # the one Run adds behind it\n"
    "  forbid = [\"DAD\"]              # mnemonics it may not use\n"
    "  require = [\"ADD\"]             # mnemonics it must use\n"
    "  max_bytes = 40                # the program's size at most, in bytes\n"
    "  program_writes = false        # a run may not change its own program\n"
    "  reference = \"solution.asm\"    # judges the [[random]] cases (a path from\n"
    "                                # the exercise's folder)\n"
    "  [[case]]\n"
    "  name = \"small numbers\"\n"
    "  points = 1                    # default 1, at most 1000000\n"
    "  data = { 3000 = \"05 03\" }     # bytes from an address (3000-3FFF), hex\n"
    "  registers = { B = \"10\" }      # start values: A B C D E H L, F (flags)\n"
    "  expect = { 3002 = \"08\" }      # bytes that must be in memory at the end\n"
    "  expect_registers = { A = \"08\", SP = \"2FFF\" }   # SP, PC too (PC:\n"
    "                                # where the run stopped, at its HLT)\n"
    "  expect_flags = { CY = 0, Z = 0 }   # any of S Z AC P CY\n"
    "  end = \"hlt\"                   # hlt (default), illegal-jump,\n"
    "                                # memory-fault, step-limit\n"
    "  tstates = 52                  # exact, or { min = 30, max = 60 }\n"
    "  time_us = { max = 20, clock = 3.072 }   # microseconds at a clock (MHz)\n"
    "\n"
    "  [[case]]\n"
    "  name = \"carry\"\n"
    "  data = { 3000 = \"FF 02\" }\n"
    "  expect = { 3002 = \"01\" }\n"
    "  visibility = \"hidden\"         # or after_due_date; visible by default:\n"
    "                                # students see a hidden case's name and\n"
    "                                # whether it passed, nothing more\n"
    "\n"
    "  # Random inputs, judged by the reference: each [[random]] block adds\n"
    "  # count cases whose data bytes are drawn from the ranges given; what\n"
    "  # the reference leaves at the compared addresses, registers and flags\n"
    "  # is what each case expects. The seed (drawn when not given) stands in\n"
    "  # each case's name: the same seed, the same inputs.\n"
    "  [[random]]\n"
    "  name = \"random pairs\"         # default \"random N\"\n"
    "  count = 20                    # cases, 1 to 10000 (default 1)\n"
    "  seed = 8085\n"
    "  points = 1                    # each case's (default 1)\n"
    "  data = { 3000 = \"00-FF 00-7F\" }   # a range LO-HI or a byte an address\n"
    "  compare = [\"3002\", \"A\", \"CY\"]   # addresses (\"3010-301F\"), registers,\n"
    "                                # flags\n"
    "\n"
    "T-states count the 8085's clock states, the final HLT's included.\n"
    "\n"
    "On the trainer kit (kit = true at the top, before the cases) IN and OUT\n"
    "reach its ports, the interrupts work, a source may place code in the\n"
    "restart vectors 0000H-003FH, and a HLT waits for an interrupt still to\n"
    "come (as sim8085-run --kit runs it). A case may then also give:\n"
    "\n"
    "  inputs = { 00 = \"05 07\" }     # each IN of port 00 reads the next value,\n"
    "                                # the last one repeats (hex)\n"
    "  expect_outputs = { 01 = \"05 0A\" }   # all the values written to port\n"
    "                                # 01, in order\n"
    "  interrupts = [{ line = \"RST7.5\", at = 1200 },\n"
    "                { line = \"RST6.5\", at = 100, until = 5000 }]\n"
    "                                # TRAP, RST7.5, RST6.5, RST5.5, INTR raised\n"
    "                                # at a T-state: TRAP and RST7.5 a pulse, the\n"
    "                                # others held until taken; until holds any\n"
    "                                # line high up to that T-state\n"
    "  expect_sod = \"HELLO\"          # the text sent on SOD, at the rate measured\n"
    "                                # from the line's changes\n"
    "\n"
    "Exit status: 0 every submission graded (whatever the scores), 1 the\n"
    "exercise file is wrong (FILE:LINE:COL: error: MESSAGE), its reference\n"
    "does not run, or a report cannot be written, 2 bad arguments.\n";

tool grader(PROGRAM, HELP, BAD_ARGUMENTS);

bool refuse(const std::string& what, const std::string& why) {
  grader.fail(what, why);
  return false;
}

struct arguments {
  std::vector<std::string> files;  // the exercise, then the submissions
  std::string csv, json, junit, gradescope, student_reports;
  finding_rules rules;
  std::string trace;  // the case to trace, by name or number
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

bool parse(int argc, char** argv, arguments& a) {
  grader.value("--csv", "a file name", tool::file_name(a.csv));
  grader.value("--json", "a file name", tool::file_name(a.json));
  grader.value("--junit", "a file name", tool::file_name(a.junit));
  grader.value("--gradescope", "a file or folder name", tool::file_name(a.gradescope));
  grader.value("--student-report", "a folder name", tool::file_name(a.student_reports));
  grader.value("--pick", "a file name or a glob", tool::file_name(a.rules.pick));
  grader.value("--name-by", "file or folder", [&a](const std::string& text) {
    if (text != "file" && text != "folder") return failed("expected file or folder");
    a.rules.by = text == "file" ? naming::file : naming::folder;
    return outcome{};
  });
  grader.value("--trace", "a case's name or number", tool::file_name(a.trace));
  grader.value("--jobs", "a number of threads", [&a](const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(text) == 0)
      return failed("expected a number of threads, 1 to 9999");
    a.jobs = static_cast<unsigned>(std::stoul(text));
    return outcome{};
  });
  grader.files(a.files);
  return grader.parse(argc, argv);
}

// Whether path stands for a folder of reports rather than one file.
bool names_a_folder(const std::string& path) {
  std::error_code e;
  return path.back() == '/' || std::filesystem::is_directory(path, e);
}

const char* const ANOTHER_REPORT = "another report has this name";

// The names that outputs may not take: the inputs', and each output's once
// claimed. Names compare as the file layer takes them (file_layer_name),
// and an existing file also by its identity, so a link or a second name of
// an input counts too. A set, so that a class of 100,000 is checked in
// moments.
class output_names {
 public:
  void input(const std::string& path) {
    names_.insert(file_layer_name(path));
    struct stat st;
    if (stat(path.c_str(), &st) == 0) files_.insert(identity(st));
  }

  // Empty when path may be written, else why not.
  std::string claim(const std::string& path) {
    const std::string name = file_layer_name(path);
    struct stat st;
    if (names_.count(name) || (stat(host_name(path).c_str(), &st) == 0 && files_.count(identity(st))))
      return "the report would replace an input file";
    if (!outputs_.insert(name).second) return ANOTHER_REPORT;
    if (entry(path).link) return "a link is at the report's name; a report is not written through a link";
    return "";
  }

  // The name path has in its folder: the entry that differs from it only in
  // letter case, as the file layer takes it, or path itself.
  std::string host_name(const std::string& path) {
    const found& e = entry(path);
    return e.name.empty() ? path : (std::filesystem::path(path).parent_path() / e.name).string();
  }

 private:
  struct found {
    std::string name;  // as the folder holds it; empty when there is none
    bool link = false;
  };
  std::unordered_set<std::string> names_, outputs_;
  std::set<std::pair<dev_t, ino_t>> files_;
  // Each folder's entries by their names folded, read once.
  std::map<std::string, std::unordered_map<std::string, found>> folders_;

  static std::pair<dev_t, ino_t> identity(const struct stat& st) { return {st.st_dev, st.st_ino}; }

  const found& entry(const std::string& path) {
    static const found none;
    const std::filesystem::path p(path);
    const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    auto [entries, fresh] = folders_.try_emplace(folder);
    if (fresh) {
      std::error_code e;
      for (std::filesystem::directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        found& f = entries->second[folded(name)];
        // Several names in one case: the file layer takes the first in byte order.
        if (f.name.empty() || name < f.name) f = {name, it->is_symlink(ignored)};
      }
    }
    auto at = entries->second.find(folded(p.filename().string()));
    return at == entries->second.end() ? none : at->second;
  }

  static std::string folded(std::string text) {
    for (char& ch : text)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
  }
};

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

// A report in a folder of them, one a submission. The file layer looks
// through the whole folder at every name it opens (for another letter
// case, and for a killed save's leftovers), which for a class of 100,000
// takes hours; this writes the same way, a new file renamed into place,
// to the name output_names found.
bool write_in_folder(const std::string& path, const std::string& text) {
  const std::filesystem::path target(path);
  const std::string temp =
      (target.parent_path() / ("." + target.filename().string() + "." + std::to_string(getpid()) + ".new")).string();
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    ok = n > 0 || (n < 0 && errno == EINTR);
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  const int err = ok ? 0 : errno;
  if (fd >= 0) ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (ok) return true;
  const std::string why = std::strerror(err ? err : errno);
  if (fd >= 0) unlink(temp.c_str());
  return refuse(shown_path(path), "the file cannot be written (" + why + ")");
}

// A report's file and the submission it is for.
using report_files = std::vector<std::pair<std::string, std::size_t>>;

// One file a submission in folder, named after it: NAME.json, NAME.txt.
report_files files_in(const std::string& folder, const std::vector<submission>& subs, const char* ending) {
  if (folder.empty()) return {};
  report_files out;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  for (std::size_t i = 0; i < subs.size(); ++i)
    out.push_back({prefix + std::filesystem::path(subs[i].name).filename().string() + ending, i});
  return out;
}

bool make_folder(const std::string& path) {
  std::error_code e;
  if (std::filesystem::is_directory(path, e) || std::filesystem::create_directories(path, e)) return true;
  return refuse(shown_path(path), "the folder cannot be made (" + e.message() + ")");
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

// Each submission's result in order: those with a program graded on the
// workers, the others scored 0 with their reason.
std::vector<submission_result> grade_class(const exercise& ex, const std::vector<submission>& subs, unsigned jobs) {
  std::vector<std::string> programs;
  for (const submission& s : subs)
    if (s.problem.empty()) programs.push_back(s.program);
  progress_line progress{programs.size()};
  std::vector<submission_result> graded = grade_all(ex, programs, jobs, progress);
  progress.clear();
  std::vector<submission_result> out;
  std::size_t next = 0;
  for (const submission& s : subs) {
    out.push_back(s.problem.empty()
                      ? std::move(graded[next++])
                      : submission_result{s.name, s.problem, 0, std::vector<case_result>(ex.cases.size())});
    out.back().submission = s.name;
    out.back().student = s.student;
  }
  return out;
}

// The case named, or numbered from 1; the cases' count when none is.
std::size_t case_named(const exercise& ex, const std::string& name) {
  for (std::size_t k = 0; k < ex.cases.size(); ++k)
    if (ex.cases[k].name == name || std::to_string(k + 1) == name) return k;
  return ex.cases.size();
}

// --trace: the one submission on the one case, the trace on standard
// output, then what the case found.
int traced(const exercise& ex, const std::string& name, const std::vector<submission>& subs) {
  if (subs.size() != 1)
    return grader.usage("--trace", "traces one submission, and " + std::to_string(subs.size()) + " are given");
  const std::size_t k = case_named(ex, name);
  if (k == ex.cases.size())
    return grader.usage(shown(name),
                        "no case of the exercise has this name or number (1-" + std::to_string(ex.cases.size()) + ")");
  const case_trace trace{[](void*, const machine& m, std::uint16_t pc, std::uint64_t tstates) {
                           trace_line(grader, m, pc, tstates);
                         },
                         nullptr};
  if (!subs[0].problem.empty()) return grader.fail(shown_path(subs[0].name), subs[0].problem);
  const submission_result r = trace_submission(ex, k, subs[0].program, trace);
  std::printf("case %zu \"%s\": %s\n", k + 1, shown_path(ex.cases[k].name).c_str(), case_text(r, 0).c_str());
  return grader.finish(0);
}

}  // namespace

int main(int argc, char** argv) {
  arguments args;
  if (!parse(argc, argv, args)) return grader.status();
  if (args.files.empty()) return grader.usage("EXERCISE.toml", "no exercise file given (see --help)");
  if (args.files.size() == 1) return grader.usage(shown_path(args.files[0]), "no submission given (see --help)");
  const std::string& exercise_path = args.files[0];
  // An autograder file that is no folder is one student's results.
  args.rules.one_submission = !args.gradescope.empty() && !names_a_folder(args.gradescope);
  std::vector<submission> subs;
  if (auto wrong = find_submissions({args.files.begin() + 1, args.files.end()}, args.rules, subs))
    return grader.usage(shown_path(wrong->what), wrong->why);

  output_names names;
  names.input(exercise_path);
  for (const submission& s : subs)
    if (!s.program.empty()) names.input(s.program);
  for (const std::string* out : {&args.csv, &args.json, &args.junit})
    if (!out->empty())
      if (std::string why = names.claim(*out); !why.empty()) return grader.usage(shown_path(*out), why);
  const report_files gradescope = args.rules.one_submission ? report_files{{args.gradescope, 0}}
                                                            : files_in(args.gradescope, subs, ".json");
  const report_files student_reports = files_in(args.student_reports, subs, ".txt");
  for (const report_files* files : {&gradescope, &student_reports})
    for (const auto& [path, index] : *files)
      if (std::string why = names.claim(path); !why.empty())
        return why == ANOTHER_REPORT
                   ? grader.usage(shown_path(subs[index].name),
                                  "another submission has the same name, and a report folder holds one file a name")
                   : grader.usage(shown_path(path), why);

  exercise_read ex = read_exercise(exercise_path);
  if (!ex.errors.empty()) {
    for (const exercise_error& e : ex.errors)
      std::fputs(exercise_error_text(shown_path(exercise_path), e).c_str(), stderr);
    return FAILURE;
  }
  if (outcome made = add_random_cases(ex.ex, exercise_path); !made.ok)
    return grader.fail(shown_path(exercise_path), made.reason, FAILURE);
  if (!args.trace.empty()) return traced(ex.ex, args.trace, subs);

  const std::vector<submission_result> results = grade_class(ex.ex, subs, args.jobs);

  std::fputs(terminal_report(ex.ex, results).c_str(), stdout);
  // Each report is tried even when another could not be written.
  bool written = true;
  if (!args.csv.empty()) written = write_report(args.csv, csv_report(ex.ex, results)) && written;
  if (!args.json.empty()) written = write_report(args.json, json_report(ex.ex, results)) && written;
  if (!args.junit.empty()) written = write_report(args.junit, junit_report(ex.ex, results)) && written;
  if (!args.rules.one_submission && !gradescope.empty() && !make_folder(args.gradescope))
    written = false;
  else
    for (const auto& [path, index] : gradescope)
      written = (args.rules.one_submission
                     ? write_report(path, gradescope_report(ex.ex, results[index]))
                     : write_in_folder(names.host_name(path), gradescope_report(ex.ex, results[index]))) &&
                written;
  if (!student_reports.empty() && !make_folder(args.student_reports))
    written = false;
  else
    for (const auto& [path, index] : student_reports)
      written = write_in_folder(names.host_name(path), student_report(ex.ex, results[index])) && written;
  return grader.finish(written ? 0 : FAILURE);
}
