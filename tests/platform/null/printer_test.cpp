// Print jobs go to the system's spooler `lp`, started directly with its
// arguments; a stand-in `lp` on PATH records what it was given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  } cases[] = {
      {"refuses", "/bin/cat >/dev/null; exit 1", "job\n", -1},
      {"reads nothing", "exit 0", big, -1},  // and no SIGPIPE ends the simulator
      {"killed", "kill -9 $$", big, -1},
      {"takes it", "/bin/cat >/dev/null", big, 0},
  };
  for (const auto& c : cases) {
    spooler(c.body);
    EXPECT_EQ(print(c.job), c.status) << c.name;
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
