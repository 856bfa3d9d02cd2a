#include "grade/parallel.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// One submission, whatever goes wrong in it: an exception is its result.
submission_result graded(const exercise& ex, const std::string& path) {
  try {
    return grade_submission(ex, path);
  } catch (const std::exception& e) {
    return submission_result{path, std::string("not graded: ") + e.what(), 0,
                             std::vector<case_result>(ex.cases.size())};
  }
}

}  // namespace

std::vector<submission_result> grade_all(const exercise& ex, const std::vector<std::string>& paths, unsigned workers,
                                         const std::function<void(std::size_t)>& progress) {
  std::vector<submission_result> results(paths.size());
  if (workers > paths.size()) workers = static_cast<unsigned>(paths.size());
  if (workers == 0) workers = 1;

  // Each worker takes the next submission not yet taken and grades it on
  // machines of its own; the results go straight into their places.
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::condition_variable graded_one;
  std::size_t done = 0;
  unsigned running = 0;
  auto work = [&] {
    for (std::size_t i; (i = next++) < paths.size();) {
      results[i] = graded(ex, paths[i]);
      const std::lock_guard<std::mutex> hold(lock);
      ++done;
      graded_one.notify_one();
    }
    const std::lock_guard<std::mutex> hold(lock);
    --running;
    graded_one.notify_one();
  };

  std::vector<std::thread> team;
  for (unsigned k = 0; k < workers; ++k) {
    {
      const std::lock_guard<std::mutex> hold(lock);
      ++running;
    }
    try {
      team.emplace_back(work);
    } catch (const std::system_error&) {
      const std::lock_guard<std::mutex> hold(lock);
      --running;
      break;
    }
  }
  // With no thread to be had, the caller grades the class itself.
  if (team.empty()) {
    running = 1;
    work();
  }
  // Progress is told here, in the caller's thread, in order.
  std::size_t told = 0;
  std::unique_lock<std::mutex> hold(lock);
  while (running > 0 || told < done) {
    graded_one.wait(hold, [&] { return told < done || running == 0; });
    while (told < done) {
      ++told;
      hold.unlock();
      progress(told);
      hold.lock();
    }
  }
  hold.unlock();
  for (std::thread& t : team) t.join();
  return results;
}
