// Grading one submission: each case of the exercise on a fresh machine
// (memory 00H, registers FFH, flags 0, as the simulator starts), then what
// the program left compared with what the case expects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/machine.h"
#include "grade/exercise.h"
#include "platform/outcome.h"

// One value that is not what the case expects: where ("3002" for memory,
// "A" for a register, "CY" for a flag, "tstates", "time"), and both values
// as the exercise writes them. For "end" (how the run ended) and "rule" (a
// check of the exercise that the program breaks) actual is a sentence
// that says what happened, in plain words.
struct difference {
  std::string what, expected, actual;
};

// Whether a difference is told as a sentence rather than a row of values.
bool told_as_sentence(const difference& d);

struct case_result {
  bool passed = false;
  double points = 0;
  std::string end;  // end_name of how the run ended; empty when the submission did not run
  std::uint64_t instructions = 0;
  std::uint64_t tstates = 0;
  double seconds = 0;  // the time the host took to run it
  std::vector<difference> differences;
  // For a failed case: its input (data and registers) and the command that
  // replays its run with the runner's trace.
  std::string input, replay;
};

struct submission_result {
  std::string submission;  // the name the reports give it, escaped_name'd
  std::string error;       // why it could not run at all (the cases then score 0); empty when it ran
  double points = 0;
  std::vector<case_result> cases;  // one a case, in the exercise's order
  std::string student{};           // the gradebook's key (see submissions.h); not sent between processes
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(difference, what, expected, actual)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(case_result, passed, points, end, instructions, tstates, seconds, differences, input,
                                   replay)
// student is the parent's to set, so a worker's line holds only what it found.
inline void to_json(nlohmann::json& j, const submission_result& s) {
  j = {{"submission", s.submission}, {"error", s.error}, {"points", s.points}, {"cases", s.cases}};
}
inline void from_json(const nlohmann::json& j, submission_result& s) {
  j.at("submission").get_to(s.submission);
  j.at("error").get_to(s.error);
  j.at("points").get_to(s.points);
  j.at("cases").get_to(s.cases);
}

// Whether path names a submission by its ending (.COD or .asm, either case).
bool is_submission(const std::string& path);

// The assembler's messages a report gives at most: a source of thousands of
// bad lines says as much in these as in all of them.
constexpr std::size_t MAX_MESSAGES = 50;

// Reads (or assembles) the submission at path and runs every case; the
// result is named by path, escaped.
submission_result grade_submission(const exercise& ex, const std::string& path);

// Told before each instruction of a traced case's run: the machine, the
// instruction's address and the run's T-states so far.
struct case_trace {
  void (*line)(void* ctx, const machine& m, std::uint16_t pc, std::uint64_t tstates_before);
  void* ctx;
};

// The one case, its run traced; the result as grade_submission gives it.
submission_result trace_submission(const exercise& ex, std::size_t case_index, const std::string& path,
                                   const case_trace& trace);

// Adds the cases of each [[random]] block, their expected values taken from
// the reference's runs; exercise_path locates the reference. The reason
// when the reference cannot be read or does not halt on an input.
outcome add_random_cases(exercise& ex, const std::string& exercise_path);
