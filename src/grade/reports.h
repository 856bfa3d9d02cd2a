// The grade sheet in its forms: the terminal's table and differences, CSV
// for a gradebook, JSON with everything the terminal shows, JUnit XML for
// CI servers, and the student-facing ones: the autograder platform's
// results.json and a text report a submission. Each is the whole text of
// its file; texts from the submissions (names, assembler messages) appear
// escaped (names.h).
//
// The instructor's forms (terminal, CSV, JSON, JUnit) show every case in
// full; the student-facing ones show a case that is not visible only by its
// name and whether it passed.
#pragma once
#include <string>
#include <vector>

#include "grade/grading.h"

// A number of points as people write it: 1, 0.5, 2.25.
std::string points_text(double points);

// What one case found: the reason it did not run, or a small table of the
// values that differ (where, expected, actual), or "passed". The same text
// stands in the terminal, the JUnit failure and the autograder's output.
std::string case_text(const submission_result& s, std::size_t case_index);

// The most characters one text of a student-facing report holds.
constexpr std::size_t MAX_OUTPUT_CHARS = 8000;

std::string terminal_report(const exercise& ex, const std::vector<submission_result>& results);
std::string csv_report(const exercise& ex, const std::vector<submission_result>& results);
std::string json_report(const exercise& ex, const std::vector<submission_result>& results);
std::string junit_report(const exercise& ex, const std::vector<submission_result>& results);
std::string gradescope_report(const exercise& ex, const submission_result& result);
std::string student_report(const exercise& ex, const submission_result& result);
