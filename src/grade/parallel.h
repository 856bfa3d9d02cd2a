// Grading a class on every core. The machine is one set of globals
// (registers, flags, memory), so each worker is a process of its own,
// forked with the exercise already read; it grades every n-th submission
// and sends each result back to the parent as one line of JSON on a pipe.
// A worker that dies takes no other worker's results with it: the
// submissions it left are reported as not graded, with the reason.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "grade/grading.h"

// The results in the order of paths. progress is called in the parent with
// the count of submissions graded so far, after each one.
std::vector<submission_result> grade_all(const exercise& ex, const std::vector<std::string>& paths, unsigned workers,
                                         const std::function<void(std::size_t)>& progress);
