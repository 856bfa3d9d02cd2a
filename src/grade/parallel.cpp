/*
 * Splits the submissions among forked processes and gathers their results into one vector in the
 * order of paths. A child takes its share by stride and writes each result as a line of JSON to
 * its own pipe, while the parent polls the pipes until they close. Only then does it wait for the
 * children, since a child blocked on a full pipe could not exit. Whatever has no result by then is
 * graded in the parent or reported as not graded.
 */
#include "grade/parallel.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A pid still at -1 after the start loop marks a worker that was not started, whose share falls to
// the parent.
struct worker {
  pid_t pid = -1;
  int fd = -1;         // the read end of its pipe; -1 once it has closed
  std::string buffer;  // the start of a line not yet complete
};

// A pipe may take part of the text, so writing resumes at done until the whole line is out.
bool write_all(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The child's whole life: grade its share and say each result on one line.
[[noreturn]] void work(const exercise& ex, const std::vector<std::string>& paths, std::size_t first, std::size_t step,
                       int fd) {
  // With 10 paths and 3 workers, worker 1 grades 1, 4 and 7. The index travels with the result
  // because lines from different workers arrive in no fixed order.
  for (std::size_t i = first; i < paths.size(); i += step) {
    nlohmann::json line = {{"index", i}, {"result", grade_submission(ex, paths[i])}};
    if (!write_all(fd, line.dump() + "\n")) _exit(1);
  }
  // _exit skips the exit handlers and stdio buffers inherited from the parent.
  _exit(0);
}

std::string ended_how(int status) {
  if (WIFSIGNALED(status)) return std::string("stopped by signal ") + strsignal(WTERMSIG(status));
  return "stopped with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

std::vector<submission_result> grade_all(const exercise& ex, const std::vector<std::string>& paths, unsigned workers,
                                         const std::function<void(std::size_t)>& progress) {
  std::vector<submission_result> results(paths.size());
  std::vector<bool> graded(paths.size(), false);
  std::size_t done = 0;
  if (workers > paths.size()) workers = static_cast<unsigned>(paths.size());
  if (workers <= 1) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      results[i] = grade_submission(ex, paths[i]);
      progress(++done);
    }
    return results;
  }

  std::fflush(nullptr);  // nothing buffered is written twice by the children
  std::vector<worker> team(workers);
  for (unsigned k = 0; k < workers; ++k) {
    int ends[2];
    // On failure the workers already started carry on; the rest keep pid -1.
    if (pipe(ends) != 0) break;
    pid_t pid = fork();
    if (pid == 0) {
      for (unsigned j = 0; j < k; ++j) close(team[j].fd);
      close(ends[0]);
      work(ex, paths, k, workers, ends[1]);
    }
    // The parent must give up its write end, or read would not report the end of the pipe when the
    // child exits.
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      break;
    }
    team[k].pid = pid;
    team[k].fd = ends[0];
  }

  for (;;) {
    std::vector<pollfd> watched;
    std::vector<worker*> owners;
    for (worker& w : team)
      if (w.fd >= 0) {
        watched.push_back({w.fd, POLLIN, 0});
        owners.push_back(&w);
      }
    if (watched.empty()) break;
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t k = 0; k < watched.size(); ++k) {
      // A closed pipe also sets revents, so the read below runs and returns 0.
      if (!watched[k].revents) continue;
      worker& w = *owners[k];
      char chunk[65536];
      ssize_t n = read(w.fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        continue;
      }
      w.buffer.append(chunk, static_cast<std::size_t>(n));
      // A read can stop in mid-line or bring several lines. Complete ones are taken off the front,
      // and the remainder waits for the next chunk.
      for (std::size_t end; (end = w.buffer.find('\n')) != std::string::npos; w.buffer.erase(0, end + 1)) {
        nlohmann::json line = nlohmann::json::parse(w.buffer.substr(0, end), nullptr, false);
        if (line.is_discarded()) continue;
        std::size_t i = line["index"].get<std::size_t>();
        // An index out of range or already graded is dropped, so done counts a submission once.
        if (i >= paths.size() || graded[i]) continue;
        results[i] = line["result"].get<submission_result>();
        graded[i] = true;
        progress(++done);
      }
    }
  }

  std::vector<std::string> endings(workers, "stopped");
  for (unsigned k = 0; k < workers; ++k) {
    int status = 0;
    if (team[k].pid > 0 && waitpid(team[k].pid, &status, 0) == team[k].pid) endings[k] = ended_how(status);
  }
  // The share of a worker that could not be started is graded here; that of
  // one that died is not tried again, since it may well die again.
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (!graded[i]) {
      // The same stride as in work: with 3 workers, submission 7 belongs to worker 7 % 3 = 1.
      const worker& w = team[i % workers];
      results[i] = w.pid > 0 ? submission_result{paths[i], "not graded: its grading process " + endings[i % workers],
                                                 0, std::vector<case_result>(ex.cases.size())}
                             : grade_submission(ex, paths[i]);
      progress(++done);
    }
  return results;
}
