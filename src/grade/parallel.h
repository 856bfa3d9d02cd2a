// Grading a class on every core: each worker is a thread that takes the
// next submission not yet taken and runs its cases on machines of its own.
// A submission that throws is reported as not graded, with the reason, and
// the others are graded all the same. The workers read files only, and no
// report is written before they are done: SIGINT and SIGTERM keep their
// usual effect, ending the process at once with nothing written.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "grade/grading.h"

// The results in the order of paths. progress is called in the parent with
// the count of submissions graded so far, after each one.
std::vector<submission_result> grade_all(const exercise& ex, const std::vector<std::string>& paths, unsigned workers,
                                         const std::function<void(std::size_t)>& progress);
