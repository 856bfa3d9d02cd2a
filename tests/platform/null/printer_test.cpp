// Print jobs go to the system's spooler `lp`, started directly with its
// arguments; a stand-in `lp` on PATH records what it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/printer.h"

namespace fs = std::filesystem;

namespace {

class Printer : public ::testing::Test {
 protected:
  std::string dir;
  std::string log;

  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "printer_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
    log = dir + "log";
  }

  void TearDown() override { fs::remove_all(dir); }

  // An `lp` that runs body, a shell script, in dir, which is all of PATH.
  void spooler(const std::string& body) const {
    std::ofstream(dir + "lp") << "#!/bin/sh\n" << body << "\n";
    chmod((dir + "lp").c_str(), 0755);
    setenv("PATH", dir.c_str(), 1);
  }

  static int print(const std::string& job) {
    for (char c : job) EXPECT_EQ(printer_putc(c), static_cast<unsigned char>(c));
    return printer_close();
  }

  std::string logged() const {
    std::ifstream in(log, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(Printer, EachJobGoesToTheSpoolerWithItsArgumentsAndBytesUnchanged) {
  // Each argument in brackets: a shell in between would have split the title.
  spooler("{ for a; do printf '[%s]' \"$a\"; done; echo; /bin/cat; echo '|'; } >> '" + log + "'");
  EXPECT_TRUE(printer_available());
  EXPECT_EQ(print("\n Address\n   2000  HLT\n Cop"), 0);
  EXPECT_EQ(print("second\r\n\x1a"), 0);
  EXPECT_EQ(logged(),
            "[-s][-t][8085 Simulator]\n\n Address\n   2000  HLT\n Cop|\n"
            "[-s][-t][8085 Simulator]\nsecond\r\n\x1a|\n");
}

TEST_F(Printer, ASpoolerThatFailsOrStopsReadingFailsTheJob) {
  std::string big(1 << 20, 'x');  // more than a pipe holds
  struct {
    const char* name;
    std::string body;
    std::string job;
    int status;
    const char* why;
  } cases[] = {
      {"refuses", "/bin/cat >/dev/null; exit 1", "job\n", -1, "the spooler refused the job"},
      // and no SIGPIPE ends the simulator
      {"reads nothing", "exit 0", big, -1, "the spooler stopped reading the job"},
      {"killed", "kill -9 $$", big, -1, "the spooler stopped reading the job"},
      {"takes it", "/bin/cat >/dev/null", big, 0, ""},
  };
  for (const auto& c : cases) {
    spooler(c.body);
    EXPECT_EQ(print(c.job), c.status) << c.name;
    if (c.status) {
      EXPECT_STREQ(printer_failure(), c.why) << c.name;
    }
  }
  // An empty job starts no spooler at all.
  spooler("echo started >> '" + log + "'");
  EXPECT_EQ(printer_close(), 0);
  EXPECT_EQ(logged(), "");
}

TEST_F(Printer, WithoutASpoolerNothingIsPrintedAndTheJobFails) {
  fs::create_directory(dir + "empty");
  for (const char* path : {"", "/nonexistent", "empty"}) {
    setenv("PATH", (*path == '/' || !*path) ? path : (dir + path).c_str(), 1);
    EXPECT_FALSE(printer_available()) << path;
    EXPECT_EQ(print("lost\n"), -1) << path;
  }
  // Nothing lands in a file either, here or in the working folder.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  EXPECT_EQ(print("lost\n"), -1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // the folder "empty"
  // A later job goes out once a spooler is there: nothing was left over.
  spooler("/bin/cat >> '" + log + "'");
  EXPECT_EQ(print("found\n"), 0);
  EXPECT_EQ(logged(), "found\n");
}

// Whether process pid has ended (a zombie has: only its parent's wait is
// left). A signal takes effect a moment after it was sent, longer on a
// loaded machine: this waits up to half a minute for that.
bool ended(pid_t pid) {
  for (int tries = 0; tries < 3000; ++tries, usleep(10000)) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    std::getline(stat, field, ')');
    char state = 0;
    stat >> state;
    if (!stat || state == 'Z') return true;
  }
  return false;
}

int waits = 0;
int waits_allowed = 0;  // before the caller gives up; 0 for never
bool count_wait() {
  ++waits;
  return waits != waits_allowed;
}

// A spooler that never reads its input holds the job for a few seconds at
// most, or until the caller gives up: then it is stopped, with whatever it
// started, and the job fails. Meanwhile the caller is called back to keep
// its screen going.
TEST_F(Printer, ASpoolerThatNeverAnswersIsStoppedAndTheCallerKeptGoing) {
  const std::string pids = dir + "pids";
  spooler("/bin/sleep 100 & echo $$ $! > '" + pids + "'; wait");
  struct {
    std::string job;  // one the pipe holds, and one it does not
    int allowed;
    const char* why;
  } cases[] = {
      {"short job\n", 0, "the spooler did not answer in 3 seconds"},
      {std::string(1 << 20, 'x'), 0, "the spooler did not answer in 3 seconds"},
      {"short job\n", 50, "stopped before the spooler took the job"},
  };
  for (const auto& c : cases) {
    std::remove(pids.c_str());
    waits = 0;
    waits_allowed = c.allowed;
    for (char ch : c.job) printer_putc(ch);
    EXPECT_EQ(printer_close(count_wait), -1);
    EXPECT_STREQ(printer_failure(), c.why);
    if (c.allowed) {
      EXPECT_EQ(waits, c.allowed);
    } else {
      EXPECT_GT(waits, 10);
    }
    pid_t shell = 0, started = 0;
    std::ifstream(pids) >> shell >> started;
    ASSERT_GT(started, 0);
    EXPECT_TRUE(ended(shell));
    EXPECT_TRUE(ended(started)) << "what the spooler started is stopped too";
  }
}

// The wait for a spooler leaves SIGTERM as it is: it ends the program.
// The spooler outlives it, as a real one would, so the test stops it: left
// running it would hold the test's output open, and ctest would wait on it.
TEST_F(Printer, SigtermEndsTheProgramWhileTheSpoolerIsWaitedFor) {
  const std::string pid_file = dir + "pid";
  spooler("echo $$ > '" + pid_file + "'; exec /bin/sleep 100");
  const pid_t child = fork();
  if (child == 0) {
    printer_putc('x');
    printer_close(count_wait);
    _exit(0);
  }
  // The signal goes once the spooler runs, so it meets the wait however
  // slowly a loaded machine starts it.
  pid_t left = 0;
  for (int tries = 0; tries < 6000 && left <= 0; ++tries, usleep(10000)) std::ifstream(pid_file) >> left;
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  ASSERT_GT(left, 0) << "the spooler was started";
  kill(left, SIGKILL);
}
