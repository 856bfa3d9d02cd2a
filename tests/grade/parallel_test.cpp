// Grading a class in worker threads: a submission that throws is reported
// and the others are graded; SIGINT and SIGTERM end the tool at once with
// no report written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "grade/parallel.h"
#include "platform/files.h"
#include "support/scratch_folder.h"

namespace {

const std::string CLASS_DIR = std::string(SOURCE_DIR) + "/tests/grade/class/";

TEST(GradeInThreads, ASubmissionThatThrowsIsReportedAndTheOthersAreGraded) {
  const exercise_read read = read_exercise(std::string(SOURCE_DIR) + "/tests/grade/add.toml");
  ASSERT_TRUE(read.errors.empty());
  std::vector<std::string> paths;
  for (int k = 0; k < 12; ++k) paths.push_back(CLASS_DIR + (k == 5 ? "wrongbyte.asm" : "right.asm"));
  file_watch.opened = [](const char* path) {
    if (std::strstr(path, "wrongbyte")) throw std::runtime_error("the disk went away");
  };
  std::vector<std::size_t> told;
  const std::vector<submission_result> results = grade_all(read.ex, paths, 4,
                                                           [&](std::size_t done) { told.push_back(done); });
  file_watch.opened = nullptr;

  ASSERT_EQ(results.size(), paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    EXPECT_EQ(results[k].submission, paths[k]);
    if (k == 5) {
      EXPECT_EQ(results[k].error, "not graded: the disk went away");
      EXPECT_EQ(results[k].points, 0);
      EXPECT_EQ(results[k].cases.size(), read.ex.cases.size());
    } else {
      EXPECT_EQ(results[k].error, "") << k;
      EXPECT_EQ(results[k].points, read.ex.max_points()) << k;
    }
  }
  std::vector<std::size_t> in_order;
  for (std::size_t k = 1; k <= paths.size(); ++k) in_order.push_back(k);
  EXPECT_EQ(told, in_order) << "progress is told once a submission, in order";
}

// The tool started as a shell would start it, with the signal's usual effect.
pid_t start_grading(const scratch_folder& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    execl(GRADE_PATH, GRADE_PATH, "--jobs", "2", "loop.toml", "a.asm", "b.asm", "--csv", "grades.csv",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(GradeInThreads, SigintAndSigtermEndItAtOnceWithNoReport) {
  for (int sig : {SIGINT, SIGTERM}) {
    scratch_folder dir;
    // Each case runs for some seconds: only the signal ends the grading soon.
    std::ofstream(dir.file("loop.toml")) << "name = \"Loop\"\nmax_steps = 20000000000\n"
                                            "[[case]]\nname = \"one\"\n[[case]]\nname = \"two\"\n";
    for (const char* name : {"a.asm", "b.asm"}) std::ofstream(dir.file(name)) << "LOOP: JMP LOOP\n";
    const pid_t pid = start_grading(dir);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, sig);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << strsignal(sig) << " did not end the grading within 5 s";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig);
    EXPECT_FALSE(std::ifstream(dir.file("grades.csv")).good()) << strsignal(sig);
  }
}

}  // namespace
